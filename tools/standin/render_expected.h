// The pictures a render job must produce, worked out from what the image was
// made of: the drawn pictures, the chosen cells and the chosen colours.
#pragma once

#include <cstdint>
#include <vector>

#include "palettes.h"
#include "pictures.h"
#include "tile_maps.h"

// Level tiles 0..last_tile, each 32x32 pixels, rows from the top, 4 bytes
// (red, green, blue, alpha) per pixel.
std::vector<uint8_t> render_level_tiles(const std::vector<LevelTile>& map, size_t last_tile,
                                        const std::vector<Picture>& pictures,
                                        const Colours& colours);

// The sheet of level tiles 0..last_tile as palette indices, one byte a
// pixel: 16 level tiles to a row of 512 pixels, rows from the top, each pixel
// 16 x its cell's sub-palette + the picture's colour index, 0 in the cells
// after the last tile.
std::vector<uint8_t> sheet_indices(const std::vector<LevelTile>& map, size_t last_tile,
                                   const std::vector<Picture>& pictures);

// The tile sheet of a graphics file of length bytes: each whole 8x8 picture
// in it (a part of less than 32 bytes at the end is left out) as its colour
// indices, 16 to a row of 128 pixels, 0 in the cells after the last.
std::vector<uint8_t> tile_sheet_indices(const std::vector<Picture>& pictures, size_t length);
