// The grid every sheet lays its cells on: cells of side x side pixels,
// kSheetColumns to a row, cell k at column k mod 16, row k div 16. The level
// sheets (32-pixel level tiles), the tile sheets and the maps' coloured
// tile sheets (8x8 tiles) are drawn through it, and the way back finds a
// pixel's cell through it, so that the two cannot disagree.
#pragma once

#include <cstddef>

#include "render/formats.h"

// Rows of the grid that so many cells take; none for none.
inline int sheet_rows(int cells) {
    return cells > 0 ? (cells + kSheetColumns - 1) / kSheetColumns : 0;
}

// Where cell k's top-left pixel lies.
struct SheetPlace {
    size_t x;
    size_t y;
};
inline SheetPlace sheet_cell_place(int k, int side) {
    return {static_cast<size_t>(side) * static_cast<size_t>(k % kSheetColumns),
            static_cast<size_t>(side) * static_cast<size_t>(k / kSheetColumns)};
}

// The cell that pixel (x, y) lies in: the way back of sheet_cell_place.
inline int sheet_cell_at(size_t x, size_t y, int side) {
    return static_cast<int>(y / static_cast<size_t>(side)) * kSheetColumns +
           static_cast<int>(x / static_cast<size_t>(side));
}
