#include "render/tile_renderer.h"

#include <allegro.h>

#include <cstdio>
#include <string>

#include "base/failure_lines.h"
#include "base/whole_file.h"
#include "render/image_name.h"
#include "render/level_sheet.h"
#include "render/level_tile.h"
#include "render/png_encoder.h"
#include "render/tile_set_inputs.h"
#include "render/tiled_tileset.h"

namespace {

// How a line about a job that stopped ends: "; 12 of 586 images written."
std::string images_written(int written, int images) {
    return "; " + std::to_string(written) + " of " + std::to_string(images) + " images written.";
}

// How a line about a job that wrote every image ends.
std::string all_images_written(int images) {
    return "; all " + std::to_string(images) + " images written.";
}

// How many images a job wrote, and why it stopped before the last.
struct ImagesWritten {
    int count = 0;
    std::string problem;  // empty when every image was written
};

// Draws, encodes and writes images 0 to in.images - 1, stopping at the first
// one that cannot be written: on a full disk the rest would fail the same
// way. Each tile also goes onto sheet, when there is one.
ImagesWritten write_level_tiles(const TileSetInputs& in, const char* sz_imagefolder,
                                IndexedImage* sheet, TileSetProgress* progress) {
    const BitmapPtr tile32bmp = make_bitmap32(kLevelTileSide, kLevelTileSide);
    const BitmapPtr tile_8bmp = make_bitmap32(kTileSide, kTileSide);
    if (!tile32bmp || !tile_8bmp) {
        return {0, "Failed: no memory for the bitmaps, no images written."};
    }
    int levelpallete[256];
    build_levelpallete(in.pal, levelpallete);

    std::vector<uint8_t> png;
    for (int curtile = 0; curtile < in.images; ++curtile) {
        draw_level_tile(in, levelpallete, curtile, tile32bmp.get(), tile_8bmp.get());
        if (sheet != nullptr) place_on_sheet(*sheet, in, curtile);
        const std::string PNGNAME = form_png_name(sz_imagefolder, curtile);
        if (const std::string why_not = encode_png(tile32bmp.get(), png); !why_not.empty()) {
            return {curtile,
                    not_encoded_line(PNGNAME, "", why_not) + images_written(curtile, in.images)};
        }
        const int error = write_whole_file(PNGNAME.c_str(), png.data(), png.size());
        if (error != 0) {
            return {curtile, not_written_line(PNGNAME, error) + images_written(curtile, in.images)};
        }
        if (progress != nullptr) progress->images.store(curtile + 1, std::memory_order_relaxed);
    }
    return {in.images, ""};
}

// Writes the sheet of a job that wrote all its images, then its tileset
// beside it, and names in result and progress what was written. Returns
// why not, or "".
std::string write_sheet(const IndexedImage& sheet, const char* path, int images,
                        TileSetResult& result, TileSetProgress* progress) {
    std::vector<uint8_t> png;
    if (const std::string why_not =
            encode_indexed_png(sheet, png, kSheetPngLevel, kSheetRowFilters);
        !why_not.empty()) {
        return not_encoded_line(path, "the sheet", why_not) + all_images_written(images);
    }
    const char* what = "the sheet";
    std::string failed = path;
    int error = write_whole_file(path, png.data(), png.size());
    if (error == 0) {
        result.sheet = path;
        if (progress != nullptr) progress->sheet.store(true, std::memory_order_relaxed);
        what = "the tileset";
        failed = tileset_path(path);
        const std::string tsx =
            tiled_tileset_text(tileset_of_sheet(path, sheet, kLevelTileSide, images));
        error = write_whole_file(failed.c_str(), tsx.data(), tsx.size());
        if (error == 0) {
            result.tsx = failed;
            if (progress != nullptr) progress->tileset.store(true, std::memory_order_relaxed);
        }
    }
    if (error != 0) return not_written_line(failed, error, what) + all_images_written(images);
    return "";
}

}  // namespace

TileSetResult GENERATE_TILES(const char* sz_coutstr, const char* sz_imagefolder,
                             const char* sz_tileset_filename, const char* sz_graphics_filename,
                             const char* sz_pallete_filename, int32_t gfx_filesize,
                             int32_t tileset_numtiles,
                             const std::vector<std::string>* not_extracted,
                             const char* sz_sheet_filename, TileSetProgress* progress) {
    (void)gfx_filesize;
    // The label shows while the job works; the caller prints the rest.
    std::fputs(sz_coutstr, stdout);
    std::fflush(stdout);

    TileSetResult result;
    const int images = level_tiles_of(tileset_numtiles);
    TileSetInputs in;
    const InputsLoad load =
        load_tile_set_inputs({sz_tileset_filename, sz_graphics_filename, sz_pallete_filename},
                             images, not_extracted, in);
    std::string problem = load.problem;
    if (load.outcome == LoadOutcome::Loaded) {
        // The sheet is filled from the tiles as they are drawn, not read back.
        IndexedImage sheet;
        const bool with_sheet = sz_sheet_filename != nullptr && images > 0;
        if (with_sheet) {
            if (const std::string why_not = make_sheet(images, in.pal, sheet); !why_not.empty()) {
                problem =
                    "Failed: the sheet could not be made (" + why_not + "), no images written.";
            }
        }
        if (problem.empty()) {
            const ImagesWritten written =
                write_level_tiles(in, sz_imagefolder, with_sheet ? &sheet : nullptr, progress);
            result.images_written = written.count;
            problem = written.problem;
        }
        if (problem.empty() && with_sheet) {
            problem = write_sheet(sheet, sz_sheet_filename, images, result, progress);
        }
        if (result.images_written < images || !problem.empty()) {
            result.outcome = TileSetOutcome::Failed;
        }
    } else {
        result.outcome =
            load.outcome == LoadOutcome::Skipped ? TileSetOutcome::Skipped : TileSetOutcome::Failed;
    }

    result.message = problem;
    result.notes = load.notes;
    return result;
}
