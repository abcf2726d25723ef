/*
 * Makes a Tiled map from the three input files of a catalogue job, found by its image folder. The
 * inputs are all read before anything is drawn, then the layout is worked out, the coloured tile
 * sheet is drawn and encoded, and the image, tileset and map are written together. The sheet
 * repeats the set's tiles once per sub-palette, in bands one below the other. The layout's
 * band_tiles sets the size of a band for the sheet, the tileset and the map alike, so they must
 * share one layout.
 */
#include "render/tile_maps.h"

#include <algorithm>

#include "base/failure_lines.h"
#include "base/path_text.h"
#include "base/regular_file.h"
#include "render/level_sheet.h"
#include "render/png_encoder.h"
#include "render/tiled_tileset.h"
#include "render/tileset_catalogue.h"
#include "render/tileset_inputs.h"

namespace {

// No graphics set is larger than the image it came from.
constexpr size_t kMaxMapGraphicsBytes = size_t{4} << 20;

// The folder must match the catalogue's text exactly, and the first job that has it wins; null
// when none does.
const RenderJob* job_drawing_into(const std::string& image_folder) {
    for (const RenderJob& job : TILESET_CATALOGUE) {
        if (image_folder == job.sz_imagefolder) return &job;
    }
    return nullptr;
}

ExportEnd unreadable(const std::string& path, int error) {
    return {ExportOutcome::Unreadable, not_read_line(path, error) + ", no map written.", {}};
}

// The map, its tileset and the tileset's image, from a job's inputs; short
// files padded with zeros, as the level sheet was drawn from them.
ExportEnd write_map(TileMapExport& paths, std::vector<uint8_t> tis, const std::vector<uint8_t>& gfx,
                    std::vector<uint8_t> pal) {
    // gfx is not padded: its real length goes into the layout and decides how many tiles are
    // drawn.
    tis.resize(tis_bytes_needed(paths.level_tiles), 0);
    pal.resize(kPalBytes, 0);
    const MapLayout layout = map_layout(gfx.size(), tis, paths.level_tiles);
    // Set before the steps that can fail, so the caller has it even when the export ends early.
    paths.band_tiles = layout.band_tiles;
    IndexedImage sheet;
    if (const std::string why_not = make_coloured_tile_sheet(gfx, pal, layout, sheet);
        !why_not.empty()) {
        return {ExportOutcome::NotWritten,
                "Failed: the coloured tile sheet " + in_quotes(paths.png) + " could not be made (" +
                    why_not + ")",
                {}};
    }
    std::vector<uint8_t> png;
    if (const std::string why_not =
            encode_indexed_png(sheet, png, kSheetPngLevel, kSheetRowFilters);
        !why_not.empty()) {
        return not_encoded(paths.png, why_not);
    }
    // The tileset counts the cells of all bands, those without a tile included.
    const std::string tsx = tiled_tileset_text(
        tileset_of_sheet(paths.png, sheet, kTileSide, kSubPalettes * layout.band_tiles));
    // The map names its tileset by file name alone, so the two must stay in the same folder.
    const std::string tmx = tiled_map_text(map_layers(tis, layout), layout, file_name(paths.tsx));
    return write_export_files({{paths.png, png.data(), png.size()},
                               {paths.tsx, tsx.data(), tsx.size()},
                               {paths.tmx, tmx.data(), tmx.size()}});
}

ExportEnd export_map(TileMapExport& paths) {
    const FileBytes tis = read_file_prefix(paths.tis.c_str(), tis_bytes_needed(paths.level_tiles));
    if (tis.error != 0) return unreadable(paths.tis, tis.error);
    const FileBytes gfx = read_file_prefix(paths.gfx.c_str(), kMaxMapGraphicsBytes);
    if (gfx.error != 0) return unreadable(paths.gfx, gfx.error);
    const FileBytes pal = read_file_prefix(paths.pal.c_str(), kPalBytes);
    if (pal.error != 0) return unreadable(paths.pal, pal.error);
    return write_map(paths, tis.bytes, gfx.bytes, pal.bytes);
}

}  // namespace

bool tile_map_paths(const std::string& image_folder, TileMapExport& paths) {
    const RenderJob* job = job_drawing_into(image_folder);
    if (job == nullptr) return false;
    // The slashes go first, so that the folder's own name is the last part: "out/cave/" gives
    // "cave".
    paths.name = file_name(without_trailing_slashes(job->sz_imagefolder));
    paths.tis = job->sz_tileset_filename;
    paths.gfx = job->sz_graphics_filename;
    paths.pal = job->sz_pallete_filename;
    const std::string stem = kMapFolder + paths.name;
    paths.tmx = stem + ".tmx";
    paths.tsx = stem + ".tsx";
    paths.png = stem + ".png";
    // The catalogue holds the last level tile's number, not a count: 585 means 586 level tiles,
    // and a negative number none.
    paths.level_tiles = job->tileset_numtiles < 0 ? 0 : job->tileset_numtiles + 1;
    return true;
}

std::string make_coloured_tile_sheet(const std::vector<uint8_t>& gfx,
                                     const std::vector<uint8_t>& pal, const MapLayout& layout,
                                     IndexedImage& sheet) {
    // A band must fill whole rows: 512 tiles in 16 columns are 32 rows. A remainder would be lost
    // here, and the last cells would then lie past the image's end.
    const int band_rows = layout.band_tiles / kSheetColumns;
    if (std::string why_not = make_indexed_image(kTileSide * kSheetColumns,
                                                 kTileSide * band_rows * kSubPalettes, 8, sheet);
        !why_not.empty()) {
        return why_not;
    }
    set_sheet_palette(pal, sheet);
    const size_t stride = static_cast<size_t>(sheet.width);
    // Cells past the set's tiles are colour 0 of their band's sub-palette.
    const size_t band_pixels = sheet.pixels.size() / kSubPalettes;
    for (int s = 0; s < kSubPalettes; ++s) {
        // Bands are as wide as the sheet, so each is one unbroken run of pixels and can be filled
        // in one go.
        std::fill_n(sheet.pixels.begin() + static_cast<long>(s * band_pixels), band_pixels,
                    static_cast<uint8_t>(kSubPaletteColours * s));
    }
    // An incomplete tile at the end of gfx is not drawn. Tiles beyond band_tiles are left out, as
    // they would run into the next band.
    const int tiles = std::min(layout.band_tiles, static_cast<int>(gfx.size() / kTileBytes));
    for (int s = 0; s < kSubPalettes; ++s) {
        for (int t = 0; t < tiles; ++t) {
            // With bands of 512 tiles, tile 5 in sub-palette 2 is cell 1029: column 5, row 64, so
            // its top-left pixel is at x 40, y 512.
            const int k = s * layout.band_tiles + t;
            const size_t x = static_cast<size_t>(kTileSide) * (k % kSheetColumns);
            const size_t y = static_cast<size_t>(kTileSide) * (k / kSheetColumns);
            for (int row = 0; row < kTileSide; ++row) {
                uint8_t* line = &sheet.pixels[(y + row) * stride + x];
                decode_tile_row(&gfx[static_cast<size_t>(t) * kTileBytes], row, line);
                for (int c = 0; c < kTileSide; ++c) {
                    // The decoded row holds colours counted within one sub-palette; the offset
                    // moves them to sub-palette s, so colour 3 becomes kSubPaletteColours * s + 3.
                    // The sum has to fit in the pixel's one byte.
                    line[c] = static_cast<uint8_t>(kSubPaletteColours * s + line[c]);
                }
            }
        }
    }
    return "";
}

TileMaps export_tile_maps(const std::vector<std::string>& image_folders) {
    return run_exports<TileMapExport>(image_folders, tile_map_paths, "maps written", export_map);
}
