/*
 * Turns a graphics file into a grey PNG of its tiles and a tileset text that refers to that PNG.
 * export_graphics_sheets hands run_exports two callbacks: graphics_sheet_paths derives the output
 * names from an input path, and export_sheet reads, draws, encodes and writes one set. Drawing and
 * encoding happen in memory, so a set that fails before write_export_files leaves no output of its
 * own.
 */
#include "render/graphics_sheets.h"

#include "base/failure_lines.h"
#include "base/regular_file.h"
#include "render/formats.h"
#include "render/level_sheet.h"
#include "render/png_encoder.h"
#include "render/sheet_grid.h"
#include "render/tiled_tileset.h"

namespace {

constexpr char kGfxFolder[] = "GFX Files/";
constexpr char kGfxSuffix[] = ".GFX";

// No graphics set is larger than the cartridge image it came from; a file
// put in its place is not read further.
constexpr size_t kMaxGraphicsBytes = size_t{4} << 20;

// Writes the sheet and tileset of one set; its paths come back with its
// tiles counted.
Exported<GraphicsSheet> export_sheet(const GraphicsSheet& paths) {
    Exported<GraphicsSheet> done{paths, {}};
    FileBytes read = read_file_prefix(paths.gfx.c_str(), kMaxGraphicsBytes);
    if (read.error != 0) {
        done.end = {ExportOutcome::Unreadable,
                    not_read_line(paths.gfx, read.error) + ", no tile sheet written.",
                    {}};
        return done;
    }
    const std::vector<uint8_t> gfx = std::move(read.bytes);
    // Tested here although make_graphics_sheet refuses the same input: its refusal is recorded as
    // NotWritten, while a file without a whole tile has to count as Skipped.
    if (gfx.size() < static_cast<size_t>(kTileBytes)) {
        done.end = {
            ExportOutcome::Skipped,
            "Skipped: " + in_quotes(paths.gfx) + " holds no whole 8x8 tile, no tile sheet written.",
            {}};
        return done;
    }
    IndexedImage sheet;
    if (const std::string why_not = make_graphics_sheet(gfx, sheet); !why_not.empty()) {
        done.end = {ExportOutcome::NotWritten,
                    "Failed: the tile sheet " + in_quotes(paths.png) + " could not be made (" +
                        why_not + ")",
                    {}};
        return done;
    }
    // Integer division drops a partial tile: 100 bytes give 3 tiles and 4 bytes left over, the
    // same count make_graphics_sheet draws. Ends returned above this line keep the 0 set by
    // graphics_sheet_paths.
    done.paths.tiles = static_cast<int>(gfx.size() / kTileBytes);
    std::vector<uint8_t> png;
    // Compressed as the level sheets are.
    if (const std::string why_not =
            encode_indexed_png(sheet, png, kSheetPngLevel, kSheetRowFilters);
        !why_not.empty()) {
        done.end = not_encoded(paths.png, why_not);
        return done;
    }
    const std::string tsx =
        tiled_tileset_text(tileset_of_sheet(paths.png, sheet, kTileSide, done.paths.tiles));
    // Passes pointers into png and tsx, so both must stay alive and unchanged until the call
    // returns.
    done.end = write_export_files(
        {{paths.png, png.data(), png.size()}, {paths.tsx, tsx.data(), tsx.size()}});
    return done;
}

}  // namespace

bool graphics_sheet_paths(const std::string& gfx_path, GraphicsSheet& paths) {
    // sizeof counts the terminating zero, hence the 1 taken off.
    const size_t prefix = sizeof kGfxFolder - 1;
    if (gfx_path.compare(0, prefix, kGfxFolder) != 0) return false;
    std::string stem = gfx_path.substr(prefix);
    const size_t slash = stem.rfind('/');
    // Refuses a file directly in the folder ("GFX Files/a.GFX"), an empty folder name ("GFX
    // Files//a.GFX") and a path without a file name ("GFX Files/Map/"). paths is still untouched
    // at this point.
    if (slash == std::string::npos || slash == 0 || slash + 1 == stem.size()) return false;
    const size_t suffix = sizeof kGfxSuffix - 1;
    // The name must be longer than the suffix, so a file called just ".GFX" keeps its name and set
    // is not left empty. The comparison is case-sensitive.
    if (stem.size() - slash - 1 > suffix &&
        stem.compare(stem.size() - suffix, suffix, kGfxSuffix) == 0) {
        stem.resize(stem.size() - suffix);
    }
    paths.gfx = gfx_path;
    paths.set = stem.substr(slash + 1);
    paths.png = kTilesFolder + stem + ".png";
    paths.tsx = tileset_path(paths.png);
    paths.tiles = 0;
    return true;
}

std::string make_graphics_sheet(const std::vector<uint8_t>& gfx, IndexedImage& sheet) {
    const int tiles = static_cast<int>(gfx.size() / kTileBytes);
    if (tiles == 0) return "it holds no whole 8x8 tile";
    if (std::string why_not =
            make_indexed_image(kTileSide * kSheetColumns, kTileSide * sheet_rows(tiles), 8, sheet);
        !why_not.empty()) {
        return why_not;
    }
    for (int i = 0; i < kSubPaletteColours; ++i) {
        const auto grey = static_cast<uint8_t>(kTileSheetGreyStep * i);
        sheet.palette.push_back({grey, grey, grey});
    }
    sheet.palette.resize(kSheetPaletteEntries, Colour{0, 0, 0});
    // One entry is enough: PNG treats palette entries beyond the end of tRNS as opaque.
    sheet.opacity = {0};
    const size_t stride = static_cast<size_t>(sheet.width);
    for (int k = 0; k < tiles; ++k) {
        const uint8_t* tile = &gfx[static_cast<size_t>(k) * kTileBytes];
        const SheetPlace at = sheet_cell_place(k, kTileSide);
        for (int row = 0; row < kTileSide; ++row) {
            // The eight indices go straight into the sheet. Tile 17 sits at x 8, y 8, so its row 3
            // starts at pixel 11 * 128 + 8 = 1416.
            decode_tile_row(tile, row, &sheet.pixels[(at.y + row) * stride + at.x]);
        }
    }
    return "";
}

GraphicsSheets export_graphics_sheets(const std::vector<std::string>& gfx_paths) {
    return run_exports<GraphicsSheet>(gfx_paths, graphics_sheet_paths, "tile sheets written",
                                      export_sheet);
}
