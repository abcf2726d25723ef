/*
 * Builds one model tile set and takes it down two separate paths. One packs the model into the
 * bytes of the three input files; the other works out the expected pixels straight from the
 * pictures and colours, without reading those bytes back. Both paths rely on the bit layout of
 * map_word, which source_pixel takes apart again. A test that changes its model after the files
 * are written therefore changes only the expectation.
 */
#include "render/tile_fixture.h"

#include <cstdio>

#include "render/render_test_support.h"

namespace {

Picture draw(int (*index)(int x, int y)) {
    Picture p{};
    for (int y = 0; y < 8; ++y) {
        // The mask wraps any formula into 0 to 15, negative results too: picture 1023 at (7,7)
        // gives 15 - 7 - 21 = -13, which becomes 3.
        for (int x = 0; x < 8; ++x) p[y][x] = static_cast<uint8_t>(index(x, y) & 15);
    }
    return p;
}

// Planar layout: row r's planes 0 and 1 at 2r and 2r+1, planes 2 and 3 at
// 2r+16 and 2r+17; the leftmost pixel is bit 7.
std::vector<uint8_t> encode_tile(const Picture& p) {
    // Each set bit of an index lands in its own plane. Index 9 at column 0, row 3 sets 0x80 in
    // bytes 6 and 23 and leaves the other two planes alone.
    std::vector<uint8_t> bytes(32, 0);
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            const int index = p[r][c];
            const auto bit = static_cast<uint8_t>(0x80 >> c);
            if (index & 1) bytes[2 * r] |= bit;
            if (index & 2) bytes[2 * r + 1] |= bit;
            if (index & 4) bytes[2 * r + 16] |= bit;
            if (index & 8) bytes[2 * r + 17] |= bit;
        }
    }
    return bytes;
}

// Low byte first, whatever the byte order of the host: 0x5403 is stored as 03 54.
void put_word(std::vector<uint8_t>& bytes, uint16_t word) {
    bytes.push_back(static_cast<uint8_t>(word & 0xFF));
    bytes.push_back(static_cast<uint8_t>(word >> 8));
}

}  // namespace

// Bits 0-9 hold the tile, 10-12 the sub-palette, 13 the priority and 14-15 the flip: 1 mirrors
// left to right, 2 top to bottom, 3 both. Nothing is masked, so a tile above 1023 or a sub-palette
// above 7 would spill into the next field. map_word(3, 5, 1) is 0x5403.
uint16_t map_word(int tile, int sub_palette, int flip, bool priority) {
    return static_cast<uint16_t>(tile | (sub_palette << 10) | (priority ? 0x2000 : 0) |
                                 (flip << 14));
}

std::vector<uint8_t> gfx_bytes(const std::vector<Picture>& pictures) {
    std::vector<uint8_t> gfx;
    for (const Picture& p : pictures) {
        const std::vector<uint8_t> tile = encode_tile(p);
        gfx.insert(gfx.end(), tile.begin(), tile.end());
    }
    return gfx;
}

TileSet make_tile_set() {
    TileSet set;
    set.pictures.assign(1024, Picture{});
    set.pictures[0] = draw([](int x, int y) { return x + 2 * y; });
    set.pictures[1] = draw([](int x, int y) {
        return (x == 0 && y == 3) ? 9 : (x == 7 && y == 7) ? 0 : 1;
    });
    set.pictures[2] = draw([](int x, int y) { return 3 * x + y * y + 1; });
    set.pictures[3] = draw([](int x, int y) { return x * y + 5 * x + 7; });
    set.pictures[1023] = draw([](int x, int y) { return 15 - x - 3 * y; });

    for (int k = 0; k < 128; ++k) {
        // The odd multipliers take each channel through all 32 values before it repeats. Entry 1
        // is (10, 16, 14).
        set.colours.push_back(Rgb5{(7 * k + 3) % 32, (11 * k + 5) % 32, (13 * k + 1) % 32});
        // The expected images never look at this bit, so a reader that lets it alter a colour
        // fails the comparison.
        set.bit15.push_back(k % 3 == 0);
    }

    // These words use all eight sub-palettes, and show tiles 2 and 3 under all four flips.
    const LevelTile first = {
        map_word(2, 0, 0),    map_word(2, 0, 3), map_word(3, 2, 1), map_word(0, 3, 2),
        map_word(3, 4, 0),    map_word(0, 5, 1), map_word(1, 6, 1), map_word(2, 7, 2),
        map_word(1023, 3, 0), map_word(3, 1, 3), map_word(2, 2, 1), map_word(1, 0, 0),
        map_word(0, 7, 3),    map_word(3, 6, 2), map_word(2, 5, 0), map_word(1, 4, 3),
    };
    LevelTile with_priority = first;
    // Only the priority bit differs from the first level tile, so both have the same expected
    // image.
    for (uint16_t& word : with_priority) word = static_cast<uint16_t>(word | 0x2000);
    const LevelTile third = {
        map_word(1, 3, 0),    map_word(0, 3, 1),    map_word(3, 7, 2), map_word(2, 7, 3),
        map_word(2, 3, 3),    map_word(3, 3, 2),    map_word(1, 7, 3), map_word(0, 7, 0),
        map_word(1023, 7, 3), map_word(1023, 0, 1), map_word(0, 0, 0), map_word(1, 1, 2),
        map_word(2, 2, 0),    map_word(3, 3, 1),    map_word(0, 4, 2), map_word(1, 5, 3),
    };
    // Lies past the last level tile rendered in the tests: must be ignored.
    LevelTile beyond{};
    beyond.fill(map_word(3, 5, 1));
    set.level_tiles = {first, with_priority, third, beyond};
    return set;
}

// The names are appended directly, so folder must end in "/". Each level tile takes 32 bytes, and
// bit15 needs an entry for every colour.
TileSetFiles write_tile_set(const TileSet& set, const std::string& folder) {
    std::vector<uint8_t> tis;
    for (const LevelTile& level_tile : set.level_tiles) {
        for (uint16_t word : level_tile) put_word(tis, word);
    }
    const std::vector<uint8_t> gfx = gfx_bytes(set.pictures);
    std::vector<uint8_t> pal;
    for (size_t k = 0; k < set.colours.size(); ++k) {
        const Rgb5& c = set.colours[k];
        // Red sits in the low five bits: entry 1, (10, 16, 14), becomes 0x3A0A.
        put_word(pal, static_cast<uint16_t>(c.red | (c.green << 5) | (c.blue << 10) |
                                            (set.bit15[k] ? 0x8000 : 0)));
    }
    const TileSetFiles files{folder + "set.TIS", folder + "set.GFX", folder + "set.PAL"};
    write_bytes(files.tis, tis);
    write_bytes(files.gfx, gfx);
    write_bytes(files.pal, pal);
    return files;
}

namespace {

// Pixel (px, py) of level tile t: its cell's sub-palette and the colour index
// the cell's picture has there, mirrored as the word says.
void source_pixel(const TileSet& set, int t, int px, int py, int& sub_palette, int& index) {
    // Four cells to a row, and mirroring stays inside the 8x8 cell. In level tile 0, pixel (8,0)
    // falls in cell 1, which is tile 2 with flip 3, so it reads picture 2 at (7,7), index 7.
    const uint16_t word = set.level_tiles[t][4 * (py / 8) + px / 8];
    const int tile = word & 0x3FF;
    sub_palette = (word >> 10) & 7;
    const bool mirrored_x = (word & 0x4000) != 0;
    const bool mirrored_y = (word & 0x8000) != 0;
    const int sx = mirrored_x ? 7 - px % 8 : px % 8;
    const int sy = mirrored_y ? 7 - py % 8 : py % 8;
    index = set.pictures[tile][sy][sx];
}

}  // namespace

std::vector<uint8_t> expected_indices(const TileSet& set, int t) {
    std::vector<uint8_t> indices;
    for (int py = 0; py < 32; ++py) {
        for (int px = 0; px < 32; ++px) {
            int sub_palette = 0, index = 0;
            source_pixel(set, t, px, py, sub_palette, index);
            indices.push_back(static_cast<uint8_t>(16 * sub_palette + index));
        }
    }
    return indices;
}

std::vector<uint8_t> expected_image(const TileSet& set, int t) {
    std::vector<uint8_t> rgba;
    for (int py = 0; py < 32; ++py) {
        for (int px = 0; px < 32; ++px) {
            int sub_palette = 0, index = 0;
            source_pixel(set, t, px, py, sub_palette, index);
            const Rgb5& c = set.colours[16 * sub_palette + index];
            // Five bits widen by a plain shift, so 31 gives 248, not 255.
            rgba.push_back(static_cast<uint8_t>(c.red * 8));
            rgba.push_back(static_cast<uint8_t>(c.green * 8));
            rgba.push_back(static_cast<uint8_t>(c.blue * 8));
            // Index 0 is transparent in every sub-palette but keeps its colour: entry 0 gives (24,
            // 40, 8, 0).
            rgba.push_back(index == 0 ? 0 : 255);
        }
    }
    return rgba;
}

// A short image throws here instead of being read past its end.
std::array<uint8_t, 4> pixel_at(const std::vector<uint8_t>& rgba, int x, int y) {
    const size_t at = (static_cast<size_t>(y) * 32 + x) * 4;
    return {rgba.at(at), rgba.at(at + 1), rgba.at(at + 2), rgba.at(at + 3)};
}

std::string first_difference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
    // Equal sizes keep the loop below within both images, given whole four-byte pixels.
    if (got.size() != want.size()) {
        return "size " + std::to_string(got.size()) + " instead of " + std::to_string(want.size());
    }
    for (size_t i = 0; i < got.size(); i += 4) {
        for (size_t ch = 0; ch < 4; ++ch) {
            if (got[i + ch] == want[i + ch]) continue;
            char text[160];
            // Positions assume rows of 32 pixels: byte 140 belongs to pixel 35, reported as (3,1).
            std::snprintf(text, sizeof text,
                          "pixel (%zu,%zu) is RGBA(%d,%d,%d,%d), expected (%d,%d,%d,%d)",
                          (i / 4) % 32, (i / 4) / 32, got[i], got[i + 1], got[i + 2], got[i + 3],
                          want[i], want[i + 1], want[i + 2], want[i + 3]);
            return text;
        }
    }
    return "";
}
