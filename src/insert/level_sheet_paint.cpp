/*
 * Carries pixels painted on a sheet of level tiles back into the 8x8 tiles the sheet is drawn
 * from. For each pixel, paint goes from sheet position to level tile and cell, and from the cell's
 * map word to a tile and a sub-palette. It returns an empty text when the pixel was taken and the
 * reason when it was not. The results gather in tiles_, so proposal belongs after the last paint.
 */
#include "insert/level_sheet_paint.h"

#include <utility>

#include "base/number_text.h"
#include "insert/sub_palette_pick.h"
#include "render/sheet_grid.h"

PaintedLevelTiles::PaintedLevelTiles(const IndexedImage& sheet, const TileSetInputs& in,
                                     const std::vector<uint8_t>& set, const PngPicture& picture,
                                     std::vector<Colour> colours)
    : sheet_(sheet), in_(in), picture_(picture), colours_(std::move(colours)), tiles_(set) {}

// "level tile 5, cell 1,2, pixel 3,4 (163,84 on the sheet)": the pixel as the
// cell shows it.
std::string PaintedLevelTiles::place_text(size_t p) const {
    // p counts pixels row by row: on a sheet 256 wide, 21667 is x 163, y 84.
    const size_t stride = static_cast<size_t>(sheet_.width);
    const int x = static_cast<int>(p % stride);
    const int y = static_cast<int>(p / stride);
    const int k = sheet_cell_at(p % stride, p / stride, kLevelTileSide);
    return "level tile " + std::to_string(k) + ", cell " +
           std::to_string(x % kLevelTileSide / kTileSide) + "," +
           std::to_string(y % kLevelTileSide / kTileSide) + ", pixel " +
           std::to_string(x % kTileSide) + "," + std::to_string(y % kTileSide) + " (" +
           std::to_string(x) + "," + std::to_string(y) + " on the sheet)";
}

std::string PaintedLevelTiles::paint(size_t p) {
    const size_t stride = static_cast<size_t>(sheet_.width);
    const int x = static_cast<int>(p % stride);
    const int y = static_cast<int>(p / stride);
    const int k = sheet_cell_at(p % stride, p / stride, kLevelTileSide);
    // Has to come before the map lookup, which would otherwise look for words of a level tile the
    // set lacks. With 100 level tiles, 99 is the last that passes.
    if (k >= in_.images) {
        return place_text(p) + " is painted, but the set has " + std::to_string(in_.images) +
               " level tiles: a filler cell after the last does not go back";
    }
    const int cell_x = x % kLevelTileSide / kTileSide;
    const int cell_y = y % kLevelTileSide / kTileSide;
    const size_t word = static_cast<size_t>(map_word_index(k, cell_x, cell_y));
    const MapWord cell = decode_map_word(read_word(&in_.tis[2 * word]));
    // A map word can name a tile beyond the set, and such a tile has no pixels to paint.
    if (cell.tilenumber >= tiles_.tiles()) {
        return place_text(p) + " is painted, but its cell draws 8x8 tile " +
               std::to_string(cell.tilenumber) + ", past the set's " +
               std::to_string(tiles_.tiles()) + " tiles";
    }
    const ColourPick pick = pick_colour(picture_, p, colours_, cell.tilepallete);
    if (pick.index < 0) return place_text(p) + " " + pick.problem;
    // Only the first colour found twice is kept for the note; later ones are taken just as
    // silently.
    if (pick.twin >= 0 && twin_note_.empty()) {
        const Colour& c = colours_[kSubPaletteColours * cell.tilepallete + pick.index];
        twin_note_ = colour_text(c) + " is colours " + std::to_string(pick.index) + " and " +
                     std::to_string(pick.twin) + " of sub-palette " +
                     std::to_string(cell.tilepallete) + ": the lower was taken";
    }
    // The sheet shows the cell flipped, the set stores the tile unflipped. In a cell mirrored left
    // to right, shown column 1 is stored column 6.
    const int column = flipped_column(cell.flip, x % kTileSide);
    const int row = flipped_row(cell.flip, y % kTileSide);
    // Passing p lets a later conflict name this pixel. A result of 0 or more is the sheet position
    // that gave the same tile pixel another colour earlier, through this or another cell.
    const long other = tiles_.paint(cell.tilenumber, column, row, pick.index, static_cast<long>(p));
    if (other < 0) return "";
    return place_text(p) + " paints pixel " + std::to_string(column) + "," + std::to_string(row) +
           " of 8x8 tile " + std::to_string(cell.tilenumber) + " colour " +
           std::to_string(pick.index) + ", where " + place_text(static_cast<size_t>(other)) +
           " paints it colour " + std::to_string(tiles_.index_at(cell.tilenumber, column, row)) +
           "; a tile used in several cells must be painted alike in each";
}

FormRead PaintedLevelTiles::proposal(const std::string& form) const {
    FormRead read = tiles_.proposal(form);
    if (!read.edited) return read;
    // Counted from the painted tiles through the map, so one changed 8x8 tile can count for
    // several level tiles.
    const int shown = level_tiles_showing(tiles_, in_.tis, in_.images);
    read.proposal.notes.push_back(with_thousands(shown) + " level tile" + (shown == 1 ? "" : "s") +
                                  " will show it");
    if (!twin_note_.empty()) read.proposal.notes.push_back(twin_note_);
    return read;
}
