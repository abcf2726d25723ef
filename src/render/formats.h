// The three headerless resource files that the renderer reads: 4bpp planar
// 8x8 tiles (GFX), 15-bit BGR colour words (PAL) and tile-map words (TIS).
#pragma once

#include <cstdint>

// An 8x8 tile, 4 bits per pixel in four planes: 32 bytes in a GFX file.
constexpr int kTileSide = 8;
constexpr int kTileBytes = 32;
// A 32x32 level tile is 4x4 map words: 32 bytes in a TIS file.
constexpr int kLevelTileSide = 32;
constexpr int kLevelTileCells = kLevelTileSide / kTileSide;
constexpr int kLevelTileBytes = 2 * kLevelTileCells * kLevelTileCells;
// The renderer uses colour words 0 to 127: 8 sub-palettes of 16 colours, the
// first of each transparent.
constexpr int kPaletteColours = 128;
constexpr int kSubPaletteColours = 16;
constexpr int kSubPalettes = kPaletteColours / kSubPaletteColours;
constexpr int kPalBytes = 2 * kPaletteColours;
// Entries in every sheet's palette. An editor that finds fewer adds one of
// its own and shifts every index (GIMP does), so the sheets carry all 256.
constexpr int kSheetPaletteEntries = 256;
// Tiles a row of a sheet, level tiles and 8x8 tiles alike.
constexpr int kSheetColumns = 16;

struct Colour {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

inline bool operator==(Colour a, Colour b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}
inline bool operator!=(Colour a, Colour b) {
    return !(a == b);
}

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

// The way back of read_word.
inline void write_word(uint8_t* p, uint16_t word) {
    p[0] = static_cast<uint8_t>(word & 0xFF);
    p[1] = static_cast<uint8_t>(word >> 8);
}

// The bits of a colour word that are its colour: three 5-bit channels. Bit
// 15 draws nothing, yet the image's own value of it is kept on the way back.
constexpr uint16_t kColourBits = 0x7FFF;

// Each 5-bit channel times 8; the bits outside kColourBits are ignored.
Colour decode_colour(uint16_t word);

// The way back: each channel to the nearest 5-bit value, so that a colour
// decode_colour gave comes back exact, within kColourBits.
uint16_t encode_colour(Colour colour);

// True when decode_colour gives back exactly this colour: nothing was lost
// on the way to 15 bits.
bool colour_fits_15_bits(Colour colour);

// Colour k (0-127) of a PAL file's bytes.
inline Colour palette_colour(const uint8_t* pal, int k) {
    return decode_colour(read_word(pal + 2 * k));
}

// One row of a tile from its four plane bytes (planes 0 to 3); pixel 0 is
// the leftmost.
void decode_plane_row(const uint8_t planes[4], uint8_t indices[8]);

// Row 0-7 of the 8x8 tile whose 32 bytes start at tile: its plane bytes are
// row pair 2 * row (planes 0 and 1) and 16 bytes on (planes 2 and 3).
void decode_tile_row(const uint8_t* tile, int row, uint8_t indices[8]);

// The way back of decode_tile_row: row 0-7 of the tile at tile from its
// eight colour indices (0-15).
void encode_tile_row(const uint8_t indices[8], int row, uint8_t* tile);

MapWord decode_map_word(uint16_t word);

// Which word of a TIS file draws cell (cell_x, cell_y) of level tile k: its
// 4x4 cells row by row, 16 words a level tile. Its bytes start at twice it.
inline long map_word_index(int k, int cell_x, int cell_y) {
    return static_cast<long>(k) * kLevelTileCells * kLevelTileCells + kLevelTileCells * cell_y +
           cell_x;
}

// Where pixel (x, y) of a cell drawn with a map word's flip comes from in its
// 8x8 tile: each flipped axis mirrored. A mirror is its own inverse, so the
// way back finds the tile's pixel through the same rule.
inline int flipped_column(int flip, int x) {
    return (flip & 1) ? kTileSide - 1 - x : x;
}
inline int flipped_row(int flip, int y) {
    return (flip & 2) ? kTileSide - 1 - y : y;
}

// The way back of decode_map_word: tile in bits 0-9, sub-palette 10-12,
// priority 13, flip 14-15.
uint16_t encode_map_word(const MapWord& cell);
