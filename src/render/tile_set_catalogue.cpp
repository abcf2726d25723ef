#include "render/tile_set_catalogue.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "base/console_rows.h"
#include "base/failure_lines.h"
#include "base/path_text.h"
#include "base/whole_file.h"
#include "render/level_sheet.h"
#include "render/map_exports.h"
#include "render/tile_renderer.h"
#include "render/tile_set_lines.h"
#include "render/tiled_tileset.h"
#include "render/worker_pool.h"

namespace {

// A worker killed outright leaves the temporary file of the image it was
// writing, or of its sheet or its tileset; the name tells it is ours.
void remove_partial_images(int index) {
    namespace fs = std::filesystem;
    std::error_code error;
    for (const auto& entry :
         fs::directory_iterator(kTileSetCatalogue[index].sz_imagefolder, error)) {
        if (ends_with(entry.path().filename().string(), std::string(".PNG") + kPartSuffix)) {
            fs::remove(entry.path(), error);
        }
    }
    const std::string sheet = sheet_path(kTileSetCatalogue[index].sz_imagefolder);
    fs::remove(sheet + kPartSuffix, error);
    fs::remove(tileset_path(sheet) + kPartSuffix, error);
}

// Or of a file of its map. Those of the map's files it wrote whole are
// this run's: recorded, with the map failed.
void record_partial_map(int index, int map_files, TileSetResult& failed) {
    TiledMapExport map;
    if (!tiled_map_paths(kTileSetCatalogue[index].sz_imagefolder, map)) return;
    const std::string files[] = {map.png, map.tsx, map.tmx};
    std::error_code error;
    for (const std::string& path : files) std::filesystem::remove(path + kPartSuffix, error);
    if (map_files <= 0) return;
    failed.map = {ExportOutcome::NotWritten,
                  "Failed: the map " + in_quotes(map.tmx) +
                      " was not written whole, as the worker drawing its set ended",
                  {files, files + std::min(map_files, 3)}};
}

}  // namespace

RenderReport run_tile_set_catalogue(const std::vector<std::string>& not_extracted, int workers) {
    std::fputs("\nGenerating 32x32 level tiles (sorry, there are no progress bars):\n", stdout);
    // The line break keeps the first job line a row of its own.
    std::fputs(kUnderscoreRule.text, stdout);
    std::fputs("\n", stdout);
    const auto run_job = [&not_extracted](int index, TileSetProgress& progress) {
        const RenderJob& job = kTileSetCatalogue[index];
        const std::string sheet = sheet_path(job.sz_imagefolder);
        TileSetResult result =
            GENERATE_TILES(job.sz_coutstr, job.sz_imagefolder, job.sz_tileset_filename,
                           job.sz_graphics_filename, job.sz_pallete_filename, job.gfx_filesize,
                           job.tileset_numtiles, &not_extracted, sheet.c_str(), &progress);
        // The map here, not after the phase: on workers it is drawn in parallel too.
        if (result.outcome == TileSetOutcome::Rendered) {
            const TiledMapEnd map = export_tiled_map(job.sz_imagefolder, &progress.map_files);
            result.map = map.end;
            result.map_band_tiles = map.band_tiles;
        }
        std::fputs(tile_set_result_text(result).c_str(), stdout);
        return result;
    };
    const auto lost = [](int index, const TileSetProgress& progress, TileSetResult& failed) {
        remove_partial_images(index);
        record_partial_map(index, progress.map_files.load(std::memory_order_relaxed), failed);
        if (progress.sheet.load(std::memory_order_relaxed)) {
            failed.sheet = sheet_path(kTileSetCatalogue[index].sz_imagefolder);
        }
        if (progress.tileset.load(std::memory_order_relaxed)) {
            failed.tsx = tileset_path(sheet_path(kTileSetCatalogue[index].sz_imagefolder));
        }
    };
    RenderReport report;
    if (workers <= 1) {
        for (int index = 0; index < kTileSetJobCount; ++index) {
            TileSetProgress progress;
            report.jobs.push_back(run_job(index, progress));
        }
    } else {
        report.jobs = run_on_workers(kTileSetJobCount, workers, run_job, lost);
    }
    return report;
}
