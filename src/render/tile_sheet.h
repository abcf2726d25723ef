// One image per tile set with every level tile on a grid, so that a set can
// be looked at as a whole.
#pragma once

#include <allegro.h>

#include <string>

#include "render/level_tile.h"

// Where the sheets go, under the output root.
inline constexpr char kSheetFolder[] = "Resources/Sheets/";

// Level tiles per row of a sheet; a row is 512 pixels wide.
constexpr int kSheetColumns = 16;

// A sheet holds as many pixels as all its tiles together: at the tiles'
// level 9 the sheets alone would take longer than all the tiles. Level 1 on
// unfiltered rows takes about a thirtieth of that and leaves the sheets some
// 15 % of their pixels' size; for pixel art of few colours, row filters cost
// time and make the file larger.
constexpr int kSheetPngLevel = 1;
constexpr bool kSheetRowFilters = false;

// "Resources/Tilesets/Caves - Brown/" -> "Resources/Sheets/Caves - Brown.png":
// the image folder's last name under kSheetFolder.
std::string sheet_path(const char* sz_imagefolder);

// A 512-pixel-wide sheet with room for tiles level tiles, every pixel
// transparent black (0, 0, 0, 0); null when there is no memory for it.
BitmapPtr make_sheet(int tiles);

// Copies the 32x32 level tile in tile32bmp to cell k: x = 32 * (k mod 16),
// y = 32 * (k div 16).
void place_on_sheet(BITMAP* sheet, BITMAP* tile32bmp, int k);
