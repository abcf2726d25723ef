/*
 * Counts a run from the reports its jobs and exports returned, all into one RunTally. tally_run
 * takes the extraction jobs first, then the tile sets, then the palettes, tile sheets and maps.
 * Tile sheets and maps each pass through two helpers: add_exports counts the jobs and the total of
 * files, and a second one sorts the same files by kind without adding to files_written again.
 */
#include "app/run_tally.h"

namespace {

// One template serves all three kinds of export, which share these members. Files are added from
// the export's own total, not from written.size(), as one export can write several.
template <typename Paths>
void add_exports(const Exports<Paths>& exports, RunTally& tally) {
    tally.jobs_ok += static_cast<int>(exports.written.size());
    tally.files_written += exports.files_written;
    for (const ExportFailure<Paths>& failure : exports.failed) {
        // The conditional yields the counter itself, not a copy, so ++ changes the tally.
        ++(failure.skipped ? tally.jobs_skipped : tally.jobs_failed);
    }
}

// A graphics set's two files, each by its kind; a failed export's too, by
// the paths it wrote.
void add_tile_sheet_files(const GraphicsSheets& sheets, RunTally& tally) {
    // A sheet listed as written has both its files: 3 such sheets add 3 images and 3 tilesets. A
    // failed one that wrote just its PNG adds 1 image.
    const int written = static_cast<int>(sheets.written.size());
    tally.grey_tile_sheets += written;
    tally.tiled_tilesets += written;
    for (const GraphicsSheetFailure& failure : sheets.failed) {
        for (const std::string& file : failure.files_written) {
            ++(file == failure.paths.png ? tally.grey_tile_sheets : tally.tiled_tilesets);
        }
    }
}

// The same for a map's three files.
void add_map_files(const TiledMaps& maps, RunTally& tally) {
    const int written = static_cast<int>(maps.written.size());
    tally.tiled_maps += written;
    tally.tiled_tilesets += written;
    tally.coloured_tile_sheets += written;
    for (const TiledMapFailure& failure : maps.failed) {
        for (const std::string& file : failure.files_written) {
            ++(file == failure.paths.tmx   ? tally.tiled_maps
               : file == failure.paths.tsx ? tally.tiled_tilesets
                                           : tally.coloured_tile_sheets);
        }
    }
}

}  // namespace

RunTally tally_run(const ExtractionReport& extracted, const RenderReport& rendered,
                   const PaletteExports& palettes, const GraphicsSheets& tile_sheets,
                   const TiledMaps& maps) {
    RunTally tally;
    for (const JobRecord& job : extracted.jobs) {
        if (!job.result.written()) {
            ++tally.jobs_failed;
            // The counts below are of files written, so a failed job must not reach them.
            continue;
        }
        ++tally.jobs_ok;
        ++tally.files_written;
        if (job.job->file == FileKind::Graphics) ++tally.graphics_sets;
        if (job.job->file == FileKind::Palette) ++tally.palettes;
        if (job.job->file == FileKind::TisMap) ++tally.tis_maps;
    }
    // Set before the exports are added, so it stays a count of tile sets while jobs_skipped goes
    // on growing: 5 skipped tile sets and 2 skipped exports give 5 and 7.
    tally.tile_sets_skipped = rendered.count(TileSetOutcome::Skipped);
    tally.jobs_ok += rendered.count(TileSetOutcome::Rendered);
    tally.jobs_skipped += tally.tile_sets_skipped;
    tally.jobs_failed += rendered.count(TileSetOutcome::Failed);
    tally.images = rendered.images_written();
    tally.files_written += tally.images;
    for (const TileSetResult& result : rendered.jobs) {
        // An empty path means that file was not written, so a result adds 0, 1 or 2 files here
        // besides its images.
        tally.level_sheets += result.sheet.empty() ? 0 : 1;
        tally.tiled_tilesets += result.tsx.empty() ? 0 : 1;
        tally.files_written += (result.sheet.empty() ? 0 : 1) + (result.tsx.empty() ? 0 : 1);
    }
    add_exports(palettes, tally);
    // Every file a palette export writes is one of its forms.
    tally.palette_files = palettes.files_written;
    add_exports(tile_sheets, tally);
    add_tile_sheet_files(tile_sheets, tally);
    add_exports(maps, tally);
    add_map_files(maps, tally);
    return tally;
}
