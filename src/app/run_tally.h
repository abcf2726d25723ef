// The run's counts, made once from what the jobs and exports returned: the
// closing lines, the manifest's summary and through it the page all say
// these numbers; nothing counts the files again.
#pragma once

#include "extract/catalogue.h"
#include "render/graphics_sheets.h"
#include "render/map_exports.h"
#include "render/palette_exports.h"
#include "render/tile_set_catalogue.h"

struct RunTally {
    // Extraction and render jobs, palette exports, tile sheets and maps alike.
    int jobs_ok = 0;
    int jobs_failed = 0;
    int jobs_skipped = 0;
    // Every file the jobs and exports wrote (images, sheets and tilesets
    // among them), not the manifest or the page.
    long files_written = 0;
    // For the summary line.
    int graphics_sets = 0;  // GFX files extracted
    int palettes = 0;       // PAL files extracted
    int tis_maps = 0;       // TIS files extracted
    long images = 0;        // level-tile images
    int tile_sets_skipped = 0;
    // What the other files written are, for the page: every file of an
    // export counted, a failed one's too, so that with the extracted files
    // and the images they add up to files_written.
    int level_sheets = 0;
    int grey_tile_sheets = 0;      // a graphics set's tiles by colour index
    int coloured_tile_sheets = 0;  // a map's tileset image, in its palette
    int tiled_maps = 0;
    int tiled_tilesets = 0;  // of level sheets, grey tile sheets and maps alike
    long palette_files = 0;  // swatches and the paint programs' forms

    bool everything_extracted() const { return jobs_failed == 0; }
};

RunTally tally_run(const ExtractionReport& extracted, const RenderReport& rendered,
                   const PaletteExports& palettes, const GraphicsSheets& tile_sheets,
                   const TiledMaps& maps);
