/*
 * Converts colours, tile rows and map words between their packed file form and plain values. The
 * functions keep no state, and each encoder packs the bits where its decoder reads them, so values
 * in range survive the round trip.
 */
#include "render/formats.h"

Colour decode_colour(uint16_t word) {
    return Colour{static_cast<uint8_t>((word & 31) << 3),
                  static_cast<uint8_t>(((word >> 5) & 31) << 3),
                  static_cast<uint8_t>(((word >> 10) & 31) << 3)};
}

// Adding 4 before the shift rounds to the nearest step: 123 becomes 15 and 124 becomes 16. Without
// the cap, 252 would give 32 and spill into the next channel. Bit 15 is left 0.
uint16_t encode_colour(Colour colour) {
    // 248 is the top of the 5-bit scale; 252 and above round to it too.
    const auto channel = [](uint8_t value) { return value >= 248 ? 31 : (value + 4) >> 3; };
    return static_cast<uint16_t>(channel(colour.red) | (channel(colour.green) << 5) |
                                 (channel(colour.blue) << 10));
}

bool colour_fits_15_bits(Colour colour) {
    return (colour.red & 7) == 0 && (colour.green & 7) == 0 && (colour.blue & 7) == 0;
}

// Bit 7 of each plane is the leftmost pixel, and plane n supplies bit n of the index: planes 0x80,
// 0, 0x80, 0 make pixel 0 colour 5.
void decode_plane_row(const uint8_t planes[4], uint8_t indices[8]) {
    for (int c = 0; c < kTileSide; ++c) {
        const int bit = kTileSide - 1 - c;
        indices[c] =
            static_cast<uint8_t>(((planes[0] >> bit) & 1) | (((planes[1] >> bit) & 1) << 1) |
                                 (((planes[2] >> bit) & 1) << 2) | (((planes[3] >> bit) & 1) << 3));
    }
}

void decode_tile_row(const uint8_t* tile, int row, uint8_t indices[8]) {
    // Planes 2 and 3 follow the 16 bytes of planes 0 and 1.
    const uint8_t* high = tile + kTileBytes / 2;
    const uint8_t planes[4] = {tile[2 * row], tile[2 * row + 1], high[2 * row], high[2 * row + 1]};
    decode_plane_row(planes, indices);
}

// Replaces just the row's four bytes, for row 3 bytes 6, 7, 22 and 23. Index bits above the low
// four are dropped.
void encode_tile_row(const uint8_t indices[8], int row, uint8_t* tile) {
    uint8_t planes[4] = {};
    for (int c = 0; c < kTileSide; ++c) {
        const int bit = kTileSide - 1 - c;
        for (int plane = 0; plane < 4; ++plane) {
            planes[plane] =
                static_cast<uint8_t>(planes[plane] | (((indices[c] >> plane) & 1) << bit));
        }
    }
    uint8_t* high = tile + kTileBytes / 2;
    tile[2 * row] = planes[0];
    tile[2 * row + 1] = planes[1];
    high[2 * row] = planes[2];
    high[2 * row + 1] = planes[3];
}

// 0x4C05 splits into tile 5, sub-palette 3, no priority and flip 1.
MapWord decode_map_word(uint16_t word) {
    return MapWord{word & 0x3FF, (word >> 10) & 7, ((word >> 13) & 1) != 0, (word >> 14) & 3};
}

// The masks keep an oversized field out of its neighbours: tile 1024 wraps to 0.
uint16_t encode_map_word(const MapWord& cell) {
    return static_cast<uint16_t>((cell.tilenumber & 0x3FF) | (cell.tilepallete & 7) << 10 |
                                 (cell.priority ? 1 : 0) << 13 | (cell.flip & 3) << 14);
}
