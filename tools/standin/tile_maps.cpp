/*
 * Designs level tile maps from a seed and converts their cells to and from 16-bit map words.
 * design_map cycles through four layouts, three regular and one random, all drawing from one
 * generator, so the sequence of calls affects every later level tile. map_word and cell_of_word
 * are inverses for cells within range, which lets cells be rebuilt after their bytes were
 * replaced.
 */
#include "tile_maps.h"

#include "rng.h"

namespace {

// Sixteen pictures in a row, the way a level tile of scenery is laid out.
LevelTile block(Rng& rng, size_t t, uint16_t picture_count) {
    LevelTile lt{};
    // Keeps base + 15 inside the set. At least 16 pictures are needed, since 15 would make the
    // bound 0.
    uint16_t base = static_cast<uint16_t>(next_below(rng, picture_count - 15u));
    for (uint16_t c = 0; c < 16; c++)
        lt[c] = {static_cast<uint16_t>(base + c), static_cast<uint8_t>(t % 8), 0, false};
    return lt;
}

// Four pictures mirrored into the four quarters.
LevelTile kaleidoscope(Rng& rng, size_t t, uint16_t picture_count) {
    LevelTile lt{};
    uint16_t base = static_cast<uint16_t>(next_below(rng, picture_count - 3u));
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) {
            // Columns 0-3 read picture columns 0, 1, 1, 0, and rows fold the same way. The cell at
            // x = 3, y = 2 therefore takes base + 2 with both flips.
            int qx = x < 2 ? x : 3 - x;
            int qy = y < 2 ? y : 3 - y;
            uint8_t flip = static_cast<uint8_t>((x >= 2 ? 1 : 0) | (y >= 2 ? 2 : 0));
            lt[static_cast<size_t>(4 * y + x)] = {static_cast<uint16_t>(base + 2 * qy + qx),
                                                  static_cast<uint8_t>((t / 4) % 8), flip, y < 2};
        }
    return lt;
}

// One picture, turned every way, a sub-palette per row.
LevelTile pattern(Rng& rng, size_t t, uint16_t picture_count) {
    LevelTile lt{};
    uint16_t tile = static_cast<uint16_t>(next_below(rng, picture_count));
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            lt[static_cast<size_t>(4 * y + x)] = {tile, static_cast<uint8_t>((t + y) % 8),
                                                  static_cast<uint8_t>((x + y) % 4), false};
    return lt;
}

LevelTile scattered(Rng& rng, uint16_t picture_count) {
    LevelTile lt{};
    for (auto& cell : lt)
        cell = {static_cast<uint16_t>(next_below(rng, picture_count)),
                static_cast<uint8_t>(next_below(rng, 8)), static_cast<uint8_t>(next_below(rng, 4)),
                next_below(rng, 4) == 0};
    return lt;
}

}  // namespace

std::vector<LevelTile> design_map(uint64_t seed, size_t level_tiles, size_t picture_count) {
    Rng rng{seed};
    // Tile numbers only reach 1023, whatever the set holds.
    uint16_t usable = static_cast<uint16_t>(picture_count < 1024 ? picture_count : 1024);
    std::vector<LevelTile> map;
    map.reserve(level_tiles);
    for (size_t t = 0; t < level_tiles; t++) {
        switch (t % 4) {
            case 0:
                map.push_back(block(rng, t, usable));
                break;
            case 1:
                map.push_back(kaleidoscope(rng, t, usable));
                break;
            case 2:
                map.push_back(pattern(rng, t, usable));
                break;
            default:
                map.push_back(scattered(rng, usable));
                break;
        }
    }
    return map;
}

uint16_t map_word(const Cell& cell) {
    // Tile 5, sub-palette 3, priority and flip 1 give 0x0005 | 0x0C00 | 0x2000 | 0x4000 = 0x6C05.
    // A tile above 1023 would spill into the sub-palette bits.
    return static_cast<uint16_t>(cell.tile | cell.palette << 10 | (cell.priority ? 1 : 0) << 13 |
                                 cell.flip << 14);
}

Cell cell_of_word(uint16_t word) {
    // The masks keep the tile in 0-1023 and the sub-palette in 0-7, and the shift leaves a flip of
    // 0-3, whatever word comes in.
    return {static_cast<uint16_t>(word & 0x3FF), static_cast<uint8_t>((word >> 10) & 7),
            static_cast<uint8_t>(word >> 14), (word & 0x2000) != 0};
}

std::vector<uint8_t> to_tis_bytes(const std::vector<LevelTile>& map) {
    std::vector<uint8_t> bytes;
    bytes.reserve(map.size() * 32);
    for (const auto& lt : map)
        for (const auto& cell : lt) {
            uint16_t word = map_word(cell);
            bytes.push_back(static_cast<uint8_t>(word & 0xFF));
            bytes.push_back(static_cast<uint8_t>(word >> 8));
        }
    return bytes;
}
