// Tile-set maps of the stand-in image: each level tile is 4x4 cells, each
// cell an 8x8 picture with a sub-palette and a mirroring.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct Cell {
    uint16_t tile;    // picture number, 0-1023
    uint8_t palette;  // sub-palette, 0-7
    uint8_t flip;     // 0 none, 1 left-right, 2 top-bottom, 3 both
    bool priority;    // no effect on the picture
};

// Cells in row-major order: cell 4 * y + x.
using LevelTile = std::array<Cell, 16>;

// level_tiles level tiles that name only pictures below picture_count. Every
// sub-palette, every flip and the priority bit all occur.
std::vector<LevelTile> design_map(uint64_t seed, size_t level_tiles, size_t picture_count);

uint16_t map_word(const Cell& cell);
// For map bytes that something else dictates: the cell a word stands for.
Cell cell_of_word(uint16_t word);

// The map bytes of the level tiles, 32 per level tile, words low byte first.
std::vector<uint8_t> to_tis_bytes(const std::vector<LevelTile>& map);
