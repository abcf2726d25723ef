// A Tiled tileset file (.tsx) beside each sheet, so that a map editor opens
// the sheet as a set of tiles without setting it up by hand.
#pragma once

#include <string>

#include "render/indexed_image.h"

struct TiledTileset {
    std::string name;
    std::string image;  // the sheet's file name: it lies beside the .tsx
    int tile_side = 0;  // 32 for level tiles, 8 for the 8x8 tiles
    int tile_count = 0;
    int columns = 0;
    int width = 0;  // the sheet's size in pixels
    int height = 0;
};

// "Resources/Sheets/Jungles.png" -> "Resources/Sheets/Jungles.tsx": the same
// stem beside it.
std::string tileset_path(const std::string& png_path);

// The tileset of the sheet written at png_path: named after its stem, tiles
// tile_side square, tile_count of them, as many columns as fit its width.
TiledTileset tileset_of_sheet(const std::string& png_path, const IndexedImage& sheet, int tile_side,
                              int tile_count);

// The .tsx text: one <tileset> with one <image>, every attribute escaped.
std::string tiled_tileset_text(const TiledTileset& tileset);
