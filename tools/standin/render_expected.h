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
