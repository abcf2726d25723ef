// The three headerless resource files that the renderer reads: 4bpp planar
// 8x8 tiles (GFX), 15-bit BGR colour words (PAL) and tile-map words (TIS).
#pragma once

#include <cstdint>

// Bytes per 8x8 tile in a GFX file, and per level tile in a TIS file.
constexpr int kTileBytes = 32;
constexpr int kLevelTileBytes = 32;
// A map word can name tiles 0 to 1023.
constexpr int kMaxTiles = 1024;
// The renderer uses colour words 0 to 127.
constexpr int kPalBytes = 256;

struct Colour {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

struct MapWord {
    int tilenumber;   // 0-1023
    int tilepallete;  // 0-7
    bool priority;    // kept for completeness; it never changes the image
    int flip;         // 0 none, 1 horizontal, 2 vertical, 3 both
};

// Little-endian 16-bit word at p.
inline uint16_t read_word(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Each 5-bit channel times 8; bit 15 is ignored.
Colour decode_colour(uint16_t word);

// One row of a tile from its four plane bytes (planes 0 to 3); pixel 0 is
// the leftmost.
void decode_plane_row(const uint8_t planes[4], uint8_t indices[8]);

MapWord decode_map_word(uint16_t word);
