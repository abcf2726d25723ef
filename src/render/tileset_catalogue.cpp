#include "render/tileset_catalogue.h"

#include <cstdio>

#include "render/tile_renderer.h"

namespace {

// Fills the 80-column console and relies on its wrap: no line break.
constexpr char kRule[] =
    "________________________________________________________________________________";
static_assert(sizeof kRule - 1 == 80);

}  // namespace

int run_tileset_catalogue() {
    std::fputs("\nGenerating 32x32 level tiles (sorry, there are no progress bars):\n", stdout);
    std::fputs(kRule, stdout);
    int failed = 0;
    for (const RenderJob& job : TILESET_CATALOGUE) {
        const int not_written = GENERATE_TILES(
            job.sz_coutstr, job.sz_imagefolder, job.sz_tileset_filename, job.sz_graphics_filename,
            job.sz_pallete_filename, job.gfx_filesize, job.tileset_numtiles);
        if (not_written > 0) ++failed;
    }
    return failed;
}
