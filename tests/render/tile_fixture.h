// A tiny hand-made tile set: indexed 8x8 pictures, a palette given as 5-bit
// channels, and a few level tiles given as map words. It is written to disk
// in the three file formats, and the expected image of each level tile is
// worked out from these pictures directly.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using Picture = std::array<std::array<uint8_t, 8>, 8>;  // [row][column] colour index
using LevelTile = std::array<uint16_t, 16>;             // map words, row-major

struct Rgb5 {
    int red;
    int green;
    int blue;
};

struct TileSet {
    std::vector<Picture> pictures;  // 1024, one per tile number
    std::vector<Rgb5> colours;      // 128 palette entries
    std::vector<bool> bit15;        // entries whose PAL word has the unused bit set
    std::vector<LevelTile> level_tiles;
};

struct TileSetFiles {
    std::string tis;
    std::string gfx;
    std::string pal;
};

uint16_t map_word(int tile, int sub_palette, int flip, bool priority = false);

// Pictures 0-3 and 1023 drawn, the others blank; every cell (2,1) shows the
// marker tile 1 whose pixel (0,3) has index 9, unique within that tile.
TileSet make_tile_set();

// The GFX bytes of pictures: 32 a picture, 4 planes.
std::vector<uint8_t> gfx_bytes(const std::vector<Picture>& pictures);

// Writes the TIS, GFX (all 1024 tiles) and PAL files into folder.
TileSetFiles write_tile_set(const TileSet& set, const std::string& folder);

// The RGBA bytes that level tile t should produce, 32x32x4.
std::vector<uint8_t> expected_image(const TileSet& set, int t);

// The palette indices that level tile t should put on a sheet, 32x32, one
// byte each: 16 x the cell's sub-palette + the picture's colour index.
std::vector<uint8_t> expected_indices(const TileSet& set, int t);

// RGBA of one pixel of a 32x32 image.
std::array<uint8_t, 4> pixel_at(const std::vector<uint8_t>& rgba, int x, int y);

// Where the first difference between two images lies, or "" when equal.
std::string first_difference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want);
