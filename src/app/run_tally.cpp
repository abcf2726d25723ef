#include "app/run_tally.h"

#include "base/path_text.h"

namespace {

template <typename Paths>
void add_exports(const Exports<Paths>& exports, RunTally& tally) {
    tally.jobs_ok += static_cast<int>(exports.written.size());
    tally.files_written += exports.files_written;
    for (const ExportFailure<Paths>& failure : exports.failed) {
        ++(failure.skipped ? tally.jobs_skipped : tally.jobs_failed);
    }
}

}  // namespace

RunTally tally_run(const ExtractionReport& extracted, const RenderReport& rendered,
                   const PaletteExports& palettes, const GraphicsSheets& tile_sheets,
                   const TileMaps& maps) {
    RunTally tally;
    for (const JobRecord& job : extracted.jobs) {
        if (!job.result.written()) {
            ++tally.jobs_failed;
            continue;
        }
        ++tally.jobs_ok;
        ++tally.files_written;
        const std::string path = job.job->path;
        if (ends_with(path, ".GFX")) ++tally.graphics_sets;
        if (ends_with(path, ".PAL")) ++tally.palettes;
        if (ends_with(path, ".TIS")) ++tally.tile_maps;
    }
    tally.tile_sets_skipped = rendered.count(TileSetOutcome::Skipped);
    tally.jobs_ok += rendered.count(TileSetOutcome::Rendered);
    tally.jobs_skipped += tally.tile_sets_skipped;
    tally.jobs_failed += rendered.count(TileSetOutcome::Failed);
    tally.images = rendered.images_written();
    tally.files_written += tally.images;
    for (const TileSetResult& result : rendered.jobs) {
        tally.files_written += (result.sheet.empty() ? 0 : 1) + (result.tsx.empty() ? 0 : 1);
    }
    add_exports(palettes, tally);
    add_exports(tile_sheets, tally);
    add_exports(maps, tally);
    return tally;
}
