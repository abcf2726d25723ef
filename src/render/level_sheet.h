// One image per tile set with every level tile on a grid, so that a set can
// be looked at as a whole and edited in the indices the cartridge stores.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/indexed_image.h"
#include "render/tile_set_inputs.h"

// Where the sheets go, under the output root.
inline constexpr char kSheetFolder[] = "Resources/Sheets/";

// A sheet holds as many pixels as all its tiles together, one byte each.
// Level 1 on unfiltered rows encodes the stand-in's 16 sheets in about a
// sixth of the time level 9 takes, to some 29 % of their pixels' size
// (level 9: 23 %); the PNG format advises no row filters for palette
// images, and here they would only cost time.
constexpr int kSheetPngLevel = 1;
constexpr bool kSheetRowFilters = false;

// "Resources/Tilesets/Caves - Brown/" -> "Resources/Sheets/Caves - Brown.png":
// the image folder's last name under kSheetFolder.
std::string sheet_path(const char* sz_imagefolder);

// The palette of a sheet drawn with pal (256 bytes): entry k is colour k in
// the values the tile images use, and the first colour of each sub-palette
// is transparent (tRNS 0), the others opaque; black entries fill it to
// kSheetPaletteEntries, used by no pixel.
void set_sheet_palette(const std::vector<uint8_t>& pal, IndexedImage& sheet);

// A 512-pixel-wide indexed sheet (8 bits) with room for tiles level tiles,
// every pixel index 0, with pal's palette. Returns why not ("" when made).
std::string make_sheet(int tiles, const std::vector<uint8_t>& pal, IndexedImage& sheet);

// Draws level tile k of in, as indices, into cell k: x = 32 * (k mod 16),
// y = 32 * (k div 16).
void place_on_sheet(IndexedImage& sheet, const TileSetInputs& in, int k);
