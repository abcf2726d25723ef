/*
 * Converts between a set's map words and the cells of a Tiled map. map_layout comes first, as its
 * band width fixes how a sub-palette and tile become one id, and the same layout must be used in
 * both directions. On the way out, map_layers finds each cell's word through cell_word, turns it
 * into an id with cell_gid and puts it on one of two layers, which tiled_map_text writes as XML.
 * read_cell_gid undoes cell_gid and reports ids that have no map word.
 */
#include "render/tiled_map.h"

#include <algorithm>

#include "base/markup_text.h"
#include "render/sheet_grid.h"

namespace {

std::string layer_text(int id, const char* name, const std::vector<uint32_t>& gids,
                       const MapLayout& layout) {
    std::string text = " <layer id=\"" + std::to_string(id) + "\" name=\"" + name + "\" width=\"" +
                       std::to_string(layout.width()) + "\" height=\"" +
                       std::to_string(layout.height()) + "\">\n  <data encoding=\"csv\">\n";
    for (int y = 0; y < layout.height(); ++y) {
        for (int x = 0; x < layout.width(); ++x) {
            text += std::to_string(gids[static_cast<size_t>(y) * layout.width() + x]);
            // The CSV has a comma after each id, at row ends too, except after the very last one.
            const bool last = y + 1 == layout.height() && x + 1 == layout.width();
            if (!last) text += ",";
        }
        text += "\n";
    }
    return text + "</data>\n </layer>\n";
}

}  // namespace

MapLayout map_layout(size_t gfx_bytes, const std::vector<uint8_t>& tis, int level_tiles) {
    MapLayout layout;
    layout.level_tiles = level_tiles;
    layout.set_tiles = static_cast<int>(gfx_bytes / kTileBytes);
    // Stops at the shorter of the words present and the 16 words of each level tile, so a short
    // tis is not read past its end.
    const size_t words = std::min(tis.size() / 2, static_cast<size_t>(level_tiles) * 16);
    for (size_t i = 0; i < words; ++i) {
        layout.set_tiles =
            std::max(layout.set_tiles, decode_map_word(read_word(&tis[2 * i])).tilenumber + 1);
    }
    // At least one row, so an empty set still gets bands of 16 tiles and band_tile_of does not
    // divide by zero.
    layout.band_tiles = std::max(1, sheet_rows(layout.set_tiles)) * kSheetColumns;
    return layout;
}

// Cell (5, 2) lies in level tile 1, at its cell (1, 2), as level tiles are 4 cells wide.
LevelTileCell level_tile_cell(int x, int y) {
    // A level tile's cells lie on the map as its pixels lie on the level sheet.
    return {sheet_cell_at(static_cast<size_t>(x), static_cast<size_t>(y), kLevelTileCells),
            x % kLevelTileCells, y % kLevelTileCells};
}

long cell_word(const MapLayout& layout, int x, int y) {
    const LevelTileCell cell = level_tile_cell(x, y);
    // The map is whole rows of 16 level tiles, so its last row can have places with no level tile
    // behind them.
    if (cell.level_tile >= layout.level_tiles) return -1;
    return map_word_index(cell.level_tile, cell.cell_x, cell.cell_y);
}

uint32_t cell_gid(const MapWord& cell, const MapLayout& layout) {
    // With bands of 32 tiles, tile 5 of sub-palette 2 gets 1 + 2 * 32 + 5 = 70; a horizontal flip
    // makes that 0x80000046.
    uint32_t gid =
        kMapFirstGid + static_cast<uint32_t>(band_tile(layout, cell.tilepallete, cell.tilenumber));
    if (cell.flip & 1) gid |= kTiledFlipHorizontal;
    if (cell.flip & 2) gid |= kTiledFlipVertical;
    return gid;
}

CellRead read_cell_gid(uint32_t gid, bool priority, const MapLayout& layout) {
    CellRead read;
    // Tested before the id is masked, since the mask drops these bits and a rotated cell would
    // then pass as an upright one.
    if (gid & (kTiledFlipDiagonal | kTiledRotateHexagonal)) {
        read.problem = "is rotated (Tiled's diagonal flip), which the console cannot draw";
        return read;
    }
    const uint32_t id = gid & kTiledIdBits;
    const uint32_t tiles = static_cast<uint32_t>(kSubPalettes * layout.band_tiles);
    // The first test also keeps the unsigned subtraction from wrapping. An empty cell (0) is
    // reported as a problem here, so callers must deal with empty cells beforehand.
    if (id < kMapFirstGid || id - kMapFirstGid >= tiles) {
        read.problem = "names tile id " + std::to_string(id) + ", outside the map's tileset";
        return read;
    }
    const BandTile local = band_tile_of(layout, static_cast<int>(id - kMapFirstGid));
    read.cell.tilenumber = local.tile;
    read.cell.tilepallete = local.band;
    read.cell.priority = priority;
    read.cell.flip = ((gid & kTiledFlipHorizontal) ? 1 : 0) | ((gid & kTiledFlipVertical) ? 2 : 0);
    // Bands are padded to whole rows, so an id can be inside the tileset yet past the set: with 20
    // tiles in a band of 32, tile 25 is refused. The cell is already filled in by then, so problem
    // is what tells whether it is usable.
    if (read.cell.tilenumber >= layout.set_tiles) {
        read.problem = "names tile " + std::to_string(read.cell.tilenumber) +
                       ", outside the set's " + std::to_string(layout.set_tiles);
    }
    return read;
}

MapLayers map_layers(const std::vector<uint8_t>& tis, const MapLayout& layout) {
    MapLayers layers;
    // 0 can stand for an empty cell because real ids start at kMapFirstGid.
    layers.back.assign(static_cast<size_t>(layout.cells()), 0);
    layers.front.assign(static_cast<size_t>(layout.cells()), 0);
    for (int y = 0; y < layout.height(); ++y) {
        for (int x = 0; x < layout.width(); ++x) {
            const long word = cell_word(layout, x, y);
            // Skips places after the last level tile and words whose second byte lies beyond tis;
            // both layers keep their 0 there.
            if (word < 0 || static_cast<size_t>(2 * word + 1) >= tis.size()) continue;
            const MapWord cell = decode_map_word(read_word(&tis[2 * static_cast<size_t>(word)]));
            const size_t at = static_cast<size_t>(y) * layout.width() + x;
            (cell.priority ? layers.front : layers.back)[at] = cell_gid(cell, layout);
        }
    }
    return layers;
}

// The layers take ids 1 and 2, which is why nextlayerid is 3; another layer would have to raise
// it.
std::string tiled_map_text(const MapLayers& layers, const MapLayout& layout,
                           const std::string& tsx_name) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" "
           "width=\"" +
           std::to_string(layout.width()) + "\" height=\"" + std::to_string(layout.height()) +
           "\" tilewidth=\"" + std::to_string(kTileSide) + "\" tileheight=\"" +
           std::to_string(kTileSide) +
           "\" infinite=\"0\" nextlayerid=\"3\" nextobjectid=\"1\">\n"
           " <tileset firstgid=\"" +
           std::to_string(kMapFirstGid) + "\" source=\"" + markup_text(tsx_name, "&apos;") +
           "\"/>\n" + layer_text(1, kBackLayer, layers.back, layout) +
           layer_text(2, kFrontLayer, layers.front, layout) + "</map>\n";
}
