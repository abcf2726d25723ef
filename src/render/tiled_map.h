// A tile set's map as a Tiled map of 8x8 cells: each level tile is 4x4
// cells, laid out as on its level sheet, each cell a tile of the graphics
// set in its sub-palette, flipped by Tiled's own bits, on the layer of its
// priority. The way back reads cells into map words through the same rules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/formats.h"
#include "render/sheet_grid.h"

// Tiled's flags on a cell's global tile id; the rest is the id itself.
constexpr uint32_t kTiledFlipHorizontal = 0x80000000u;
constexpr uint32_t kTiledFlipVertical = 0x40000000u;
constexpr uint32_t kTiledFlipDiagonal = 0x20000000u;
constexpr uint32_t kTiledRotateHexagonal = 0x10000000u;
constexpr uint32_t kTiledIdBits = 0x0FFFFFFFu;

// The one tileset of every map starts at id 1.
constexpr uint32_t kMapFirstGid = 1;

// The layers, back for priority 0 and front for priority 1.
inline constexpr char kBackLayer[] = "back";
inline constexpr char kFrontLayer[] = "front";

struct MapLayout {
    int level_tiles = 0;  // level tiles the map shows, from 0
    int set_tiles = 0;    // 8x8 tiles a cell may name: the set's, or more when its map names more
    int band_tiles = 0;   // tiles of each sub-palette's band of the tileset, whole rows of 16

    int width() const { return kSheetColumns * kLevelTileCells; }
    int height() const { return sheet_rows(level_tiles) * kLevelTileCells; }
    int cells() const { return width() * height(); }
};

// The map's tileset is the graphics set once in each sub-palette, a band of
// band_tiles tiles each: tile t of sub-palette s is its tile s * band_tiles
// + t, the cell of that number on the coloured tile sheet and the Tiled id
// kMapFirstGid more.
inline int band_tile(const MapLayout& layout, int sub_palette, int tile) {
    return sub_palette * layout.band_tiles + tile;
}
// The way back of band_tile: the band (sub-palette) and tile of k.
struct BandTile {
    int band;
    int tile;
};
inline BandTile band_tile_of(const MapLayout& layout, int k) {
    return {k / layout.band_tiles, k % layout.band_tiles};
}

// The layout of the map of level_tiles level tiles whose words tis holds
// (32 bytes each), over a graphics set of gfx_bytes.
MapLayout map_layout(size_t gfx_bytes, const std::vector<uint8_t>& tis, int level_tiles);

// Which level tile cell (x, y) of the map shows, and which of its cells:
// the map lays them out as the level sheet lays their pixels.
struct LevelTileCell {
    int level_tile;
    int cell_x;
    int cell_y;
};
LevelTileCell level_tile_cell(int x, int y);

// Where cell (x, y) of the map comes from: its level tile's word for that
// cell (map_word_index); -1 for a cell after the last level tile.
long cell_word(const MapLayout& layout, int x, int y);

// The global id of a map word's cell, flips included: the tile in its
// sub-palette's band.
uint32_t cell_gid(const MapWord& cell, const MapLayout& layout);

// The way back of cell_gid on the layer of the given priority. problem says
// why a cell cannot be a map word: a rotation the console cannot make, or a
// tile outside the set.
struct CellRead {
    MapWord cell{};
    std::string problem;
};
CellRead read_cell_gid(uint32_t gid, bool priority, const MapLayout& layout);

// Each layer's ids, row by row: a cell is on the layer of its priority and
// empty (0) on the other; cells after the last level tile are empty on both.
struct MapLayers {
    std::vector<uint32_t> back;
    std::vector<uint32_t> front;
};
MapLayers map_layers(const std::vector<uint8_t>& tis, const MapLayout& layout);

// The .tmx text of a map whose tileset is tsx_name beside it, layers in CSV.
std::string tiled_map_text(const MapLayers& layers, const MapLayout& layout,
                           const std::string& tsx_name);
