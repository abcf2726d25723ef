// Renders every 32x32 level tile of one tile set, coloured with one palette,
// into one PNG per level tile (0000.PNG upward).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "render/export_run.h"

enum class TileSetOutcome { Rendered, Skipped, Failed };

// What a job did, as a value: the caller prints its lines from it
// (tile_set_result_text) and keeps it for the run's record.
struct TileSetResult {
    TileSetOutcome outcome = TileSetOutcome::Rendered;
    int images_written = 0;
    std::string message;             // the skip or failure line; empty when rendered
    std::vector<std::string> notes;  // one per input that was short
    std::string sheet;               // path of the sheet written, empty when none
    std::string tsx;                 // path of the sheet's Tiled tileset (.tsx), empty when none
    // The set's Tiled map (map_exports.h), made where its images were drawn
    // once they are all written; Skipped, with no line, when not tried.
    ExportEnd map{ExportOutcome::Skipped, "", {}};
    int map_band_tiles = 0;  // tiles of each sub-palette's band of the map's tileset
};

// What a job has put on disk so far, updated as each file lands under its
// name. Kept in memory shared with the parent when a worker process runs
// the job, so that a job whose worker dies is recorded as it left the disk.
struct TileSetProgress {
    std::atomic<int> images{0};        // images written whole
    std::atomic<bool> sheet{false};    // the sheet written whole
    std::atomic<bool> tileset{false};  // the sheet's tileset written whole
    std::atomic<int> map_files{0};     // files of the map written whole, in their order
};

// How many level tiles a job draws: tileset_numtiles is the last one's
// number, and a negative one draws none.
constexpr int level_tiles_of(int32_t tileset_numtiles) {
    return tileset_numtiles < 0 ? 0 : tileset_numtiles + 1;
}

// Prints sz_coutstr, then renders level tiles 0 to tileset_numtiles into
// sz_imagefolder (which must exist and end in "/"), each image written whole.
// A job that is skipped (an input missing, or listed in not_extracted as
// failed in this run) or fails (an input unreadable, an image not written:
// the job stops there) says why in its result; the caller prints the rest
// of its lines from it. With sz_sheet_filename, a job that wrote all
// its images also writes them as one sheet there (see level_sheet.h) and a
// Tiled tileset of it beside it; a sheet or tileset that cannot be written
// fails the job. gfx_filesize is accepted for the catalogue's sake and not
// used: the GFX file's real length is what counts. progress, when given,
// follows the images, the sheet and its tileset as they are written.
// Allegro must have been started (system driver installed) before the call.
TileSetResult GENERATE_TILES(const char* sz_coutstr, const char* sz_imagefolder,
                             const char* sz_tileset_filename, const char* sz_graphics_filename,
                             const char* sz_pallete_filename, int32_t gfx_filesize,
                             int32_t tileset_numtiles,
                             const std::vector<std::string>* not_extracted = nullptr,
                             const char* sz_sheet_filename = nullptr,
                             TileSetProgress* progress = nullptr);
