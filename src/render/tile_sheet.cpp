/*
 * Names, creates and fills the sheet of a tile set, placing level tiles row by row.
 */
#include "render/tile_sheet.h"

#include "base/path_text.h"

std::string sheet_path(const char* sz_imagefolder) {
    const std::string folder = without_trailing_slashes(sz_imagefolder);
    const size_t slash = folder.rfind('/');
    const std::string name = slash == std::string::npos ? folder : folder.substr(slash + 1);
    return kSheetFolder + name + ".png";
}

BitmapPtr make_sheet(int tiles) {
    // Rounds up, so a partly filled last row gets its full height: 17 tiles give (17 + 15) / 16 =
    // 2 rows, 64 pixels high.
    const int rows = tiles > 0 ? (tiles + kSheetColumns - 1) / kSheetColumns : 0;
    BitmapPtr sheet = make_bitmap32(32 * kSheetColumns, 32 * rows);
    // Cells after the last tile stay transparent: a 32-bit 0 has alpha 0.
    if (sheet) clear_to_color(sheet.get(), 0);
    return sheet;
}

void place_on_sheet(BITMAP* sheet, BITMAP* tile32bmp, int k) {
    blit(tile32bmp, sheet, 0, 0, 32 * (k % kSheetColumns), 32 * (k / kSheetColumns), 32, 32);
}
