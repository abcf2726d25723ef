// A graphics set's 8x8 tiles as a coloured form paints them: each painted
// pixel goes back to the tile's own pixel, un-flipped, and remembers where
// it was painted, so that two places that paint one pixel otherwise are
// both named.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "insert/proposals.h"

class PaintedTiles {
   public:
    // set: the graphics set's bytes as the image gives them.
    explicit PaintedTiles(const std::vector<uint8_t>& set);

    // Whole tiles of the set; a tile past them cannot be painted.
    int tiles() const { return static_cast<int>(set_.size() / kTileBytes); }

    // Paints pixel (column, row) of tile (below tiles()) with index (0-15),
    // from place where (the caller's own number for it). Returns -1, or the
    // place that painted the same pixel with another index.
    long paint(int tile, int column, int row, int index, long where);

    // The index the place painted the pixel with, for naming a clash.
    int index_at(int tile, int column, int row) const;

    // Whether a tile holds a pixel painted otherwise than the set has it.
    bool changed(int tile) const;

    // The set with its painted pixels: a proposal carrying only the bits of
    // pixels painted otherwise than the set has them, so that a form agrees
    // with any other that leaves those pixels alone. Not edited when every
    // painted pixel is as it was.
    FormRead proposal(const std::string& form) const;

   private:
    const std::vector<uint8_t>& set_;
    std::vector<uint8_t> bytes_;
    std::vector<uint8_t> carried_;
    std::vector<int8_t> index_;  // per pixel of the set: painted index, or -1
    std::vector<long> where_;    // per pixel: where it was painted
};

// Level tiles among the first level_tiles of tis (32 bytes each) that draw
// a tile painted.changed(): the level tiles that will show the edit.
int level_tiles_showing(const PaintedTiles& painted, const std::vector<uint8_t>& tis,
                        int level_tiles);
