/*
 * Runs the render jobs of TILESET_CATALOGUE one after another in table order, after printing a
 * heading and a rule. Each job's sheet path is made from its image folder, and GENERATE_TILES gets
 * a pointer to the caller's not_extracted list. The outcome it returns picks which counter of the
 * report goes up.
 */
#include "render/tileset_catalogue.h"

#include <cstdio>

#include "render/tile_renderer.h"
#include "render/tile_sheet.h"

namespace {

// Fills the 80 columns; the line break after it keeps the first job line a
// row of its own on a wider terminal and in a log.
constexpr char kRule[] =
    "________________________________________________________________________________";
// sizeof counts the terminating null too, hence the 1 taken off.
static_assert(sizeof kRule - 1 == 80);

}  // namespace

RenderReport run_tileset_catalogue(const std::vector<std::string>& not_extracted) {
    std::fputs("\nGenerating 32x32 level tiles (sorry, there are no progress bars):\n", stdout);
    std::fputs(kRule, stdout);
    std::fputs("\n", stdout);
    RenderReport report;
    for (const RenderJob& job : TILESET_CATALOGUE) {
        const std::string sheet = sheet_path(job.sz_imagefolder);
        const TileSetResult result =
            GENERATE_TILES(job.sz_coutstr, job.sz_imagefolder, job.sz_tileset_filename,
                           job.sz_graphics_filename, job.sz_pallete_filename, job.gfx_filesize,
                           job.tileset_numtiles, &not_extracted, sheet.c_str());
        // Added before the outcome is looked at, so images counted by a job that failed still
        // reach the total.
        report.images_written += result.images_written;
        switch (result.outcome) {
            case TileSetOutcome::Rendered:
                ++report.rendered;
                break;
            case TileSetOutcome::Skipped:
                ++report.skipped;
                break;
            case TileSetOutcome::Failed:
                ++report.failed;
                break;
        }
        report.jobs.push_back(result);
    }
    return report;
}
