/*
 * Collects pixels painted on the tiles of a graphics set and turns them into a proposal. Each
 * pixel goes into a copy of the set, with a mask of the bits it covers and a record of the index
 * and place that painted it. Since one tile can be drawn in many places, that record exposes two
 * places asking for different colours. The masks also tell which tiles changed, from which the
 * level tiles showing them are counted.
 */
#include "insert/painted_tiles.h"

namespace {

constexpr int kTilePixels = kTileSide * kTileSide;

size_t pixel_of(int tile, int column, int row) {
    return static_cast<size_t>(tile) * kTilePixels + static_cast<size_t>(row) * kTileSide +
           static_cast<size_t>(column);
}

}  // namespace

PaintedTiles::PaintedTiles(const std::vector<uint8_t>& set)
    : set_(set), bytes_(set), carried_(set.size(), 0) {}

long PaintedTiles::paint(int tile, int column, int row, int index, long where) {
    // Most forms paint a few pixels: the record of each is made on the
    // first, and only then the size of the set.
    if (index_.empty()) {
        index_.assign(static_cast<size_t>(tiles()) * kTilePixels, -1);
        where_.assign(index_.size(), -1);
    }
    const size_t at = pixel_of(tile, column, row);
    // The first paint of a pixel stands: repeating its index succeeds with -1, and another index
    // returns where the first was made.
    if (index_[at] >= 0) return index_[at] == index ? -1 : where_[at];
    index_[at] = static_cast<int8_t>(index);
    where_[at] = where;

    uint8_t* bytes = &bytes_[static_cast<size_t>(tile) * kTileBytes];
    uint8_t indices[kTileSide];
    decode_tile_row(bytes, row, indices);
    // A pixel painted with the colour it already has is recorded above, so a later conflict is
    // still seen, but it marks no bits.
    if (indices[column] == index) return -1;
    indices[column] = static_cast<uint8_t>(index);
    encode_tile_row(indices, row, bytes);
    // The pixel's bit in each of its row's four plane bytes.
    const uint8_t bit = static_cast<uint8_t>(0x80 >> column);
    uint8_t* carried = &carried_[static_cast<size_t>(tile) * kTileBytes];
    // Column 2 of row 3 sets bit 0x20 in bytes 6, 7, 22 and 23 of a 32-byte tile.
    for (int plane_byte : {0, 1, kTileBytes / 2, kTileBytes / 2 + 1}) {
        carried[2 * row + plane_byte] |= bit;
    }
    return -1;
}

int PaintedTiles::index_at(int tile, int column, int row) const {
    return index_.empty() ? -1 : index_[pixel_of(tile, column, row)];
}

bool PaintedTiles::changed(int tile) const {
    const size_t start = static_cast<size_t>(tile) * kTileBytes;
    for (size_t i = start; i < start + kTileBytes; ++i) {
        if (carried_[i] != 0 && bytes_[i] != set_[i]) return true;
    }
    return false;
}

FormRead PaintedTiles::proposal(const std::string& form) const {
    FormRead read;
    if (bytes_ == set_) return read;
    read.edited = true;
    read.proposal = {form, bytes_, carried_, {}, {}};
    return read;
}

int level_tiles_showing(const PaintedTiles& painted, const std::vector<uint8_t>& tis,
                        int level_tiles) {
    std::vector<bool> changed(static_cast<size_t>(painted.tiles()));
    for (int tile = 0; tile < painted.tiles(); ++tile) changed[tile] = painted.changed(tile);
    int count = 0;
    for (int k = 0; k < level_tiles; ++k) {
        for (int cell = 0; cell < kLevelTileCells * kLevelTileCells; ++cell) {
            const size_t at = 2 * static_cast<size_t>(map_word_index(k, cell % kLevelTileCells,
                                                                     cell / kLevelTileCells));
            // Words past the file's end are not counted, whatever tile they might show.
            if (at + 1 >= tis.size()) break;
            const int tile = decode_map_word(read_word(&tis[at])).tilenumber;
            if (tile < painted.tiles() && changed[tile]) {
                ++count;
                break;
            }
        }
    }
    return count;
}
