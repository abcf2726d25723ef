/*
 * Prepares an indexed sheet of a tile set's level tiles and draws them into its cells. make_sheet
 * has to run first, since it allocates the pixels and sets the palette; place_on_sheet then fills
 * one cell per call, using the sheet's width as its stride.
 */
#include "render/level_sheet.h"

#include "base/path_text.h"
#include "render/level_tile.h"
#include "render/sheet_grid.h"

std::string sheet_path(const char* sz_imagefolder) {
    return kSheetFolder + file_name(without_trailing_slashes(sz_imagefolder)) + ".png";
}

void set_sheet_palette(const std::vector<uint8_t>& pal, IndexedImage& sheet) {
    sheet.palette.clear();
    sheet.opacity.clear();
    for (int k = 0; k < kPaletteColours; ++k) {
        sheet.palette.push_back(palette_colour(pal.data(), k));
        // Entries 0, 16, 32 and so on up to 112 become transparent, whatever colours pal holds.
        sheet.opacity.push_back(k % kSubPaletteColours == 0 ? 0 : 255);
    }
    sheet.palette.resize(kSheetPaletteEntries, Colour{0, 0, 0});
}

std::string make_sheet(int tiles, const std::vector<uint8_t>& pal, IndexedImage& sheet) {
    // Cells after the last tile keep index 0, a transparent entry.
    const std::string why_not = make_indexed_image(kLevelTileSide * kSheetColumns,
                                                   kLevelTileSide * sheet_rows(tiles), 8, sheet);
    if (why_not.empty()) set_sheet_palette(pal, sheet);
    return why_not;
}

void place_on_sheet(IndexedImage& sheet, const TileSetInputs& in, int k) {
    const SheetPlace at = sheet_cell_place(k, kLevelTileSide);
    const size_t stride = static_cast<size_t>(sheet.width);
    // k must be below the count given to make_sheet. Tile 17 starts at x 32, y 32, which is pixel
    // 32 * 512 + 32 = 16416.
    draw_level_tile_indices(in, k, &sheet.pixels[at.y * stride + at.x], stride);
}
