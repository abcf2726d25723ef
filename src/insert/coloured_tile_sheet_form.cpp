/*
 * Draws the tile sheet afresh from the image's own bytes, compares the PNG with it pixel by pixel,
 * and turns the differences into one edit of the graphics set. The checks narrow: the sheet must
 * be drawable, the PNG readable against its size and the palette unchanged before a pixel is
 * looked at. Pixels that cannot go back are gathered over the whole walk, and a single one means
 * no proposal. The edits gather in one PaintedTiles shared by the bands, which is where two bands
 * that paint the same tile differently meet.
 */
#include "insert/coloured_tile_sheet_form.h"

#include <algorithm>

#include "base/number_text.h"
#include "insert/painted_tiles.h"
#include "insert/png_reader.h"
#include "insert/sub_palette_pick.h"
#include "render/map_exports.h"
#include "render/tile_set_inputs.h"
#include "render/tiled_map.h"

namespace {

// The caller looks at problem before edited, so a read that carries one never becomes a proposal.
FormRead refused(std::string problem) {
    FormRead read;
    read.problem = std::move(problem);
    return read;
}

// "tile 17 in band 3, pixel 2,5 (138,1736 on the image)".
std::string place_text(const MapLayout& layout, size_t p, int width) {
    // p counts pixels row by row: on a sheet 256 wide, p = 1000 is x = 232, y = 3.
    const int x = static_cast<int>(p % static_cast<size_t>(width));
    const int y = static_cast<int>(p / static_cast<size_t>(width));
    const BandTile at = band_tile_of(
        layout, sheet_cell_at(static_cast<size_t>(x), static_cast<size_t>(y), kTileSide));
    return "tile " + std::to_string(at.tile) + " in band " + std::to_string(at.band) + ", pixel " +
           std::to_string(x % kTileSide) + "," + std::to_string(y % kTileSide) + " (" +
           std::to_string(x) + "," + std::to_string(y) + " on the image)";
}

}  // namespace

FormRead coloured_tile_sheet_form(const RenderJob& job, const Resource& gfx, const Resource& pal,
                                  const Resource& tis, const std::string& form,
                                  const std::vector<uint8_t>& png) {
    // As the render job that wrote it: short files padded with zeros.
    const int level_tiles = level_tiles_of(job.tileset_numtiles);
    // A copy, since the resource must keep its own length; resize also cuts a longer file to what
    // the level tiles need.
    std::vector<uint8_t> words = tis.original;
    words.resize(tis_bytes_needed(level_tiles), 0);
    std::vector<uint8_t> colours_bytes = pal.original;
    colours_bytes.resize(kPalBytes, 0);
    const MapLayout layout = map_layout(gfx.original.size(), words, level_tiles);
    IndexedImage sheet;
    if (const std::string why_not =
            make_coloured_tile_sheet(gfx.original, colours_bytes, layout, sheet);
        !why_not.empty()) {
        return refused("could not be compared (" + why_not + ")");
    }
    PngRead read = read_png(png, sheet.width, sheet.height);
    if (!read.problem.empty()) return refused(std::move(read.problem));
    const PngPicture& picture = read.picture;
    const std::vector<Colour> colours = shown_colours(picture, colours_bytes);
    // Checked before the pixels: an index picked from other colours would show differently once it
    // is drawn with the image's palette.
    for (int k = 0; k < kPaletteColours; ++k) {
        const Colour image = palette_colour(colours_bytes.data(), k);
        const Colour& shown = colours[k];
        if (shown != image) {
            return refused("colour " + std::to_string(k) + " of its palette is " +
                           colour_text(shown) + ", not the image's " + colour_text(image) +
                           ": a map's tileset paints in the set's colours; change them in its "
                           "palette's files or its level sheet");
        }
    }

    PaintedTiles painted(gfx.original);
    // The cells are the image's 8x8 cells, a tile in a band each.
    CellRefusals refusals;
    std::string twin_note;
    const size_t stride = static_cast<size_t>(sheet.width);
    for (size_t p = 0; p < sheet.pixels.size(); ++p) {
        // Only changed pixels go on, so a tile repainted in one band does not clash with its
        // untouched copies in the others.
        if (same_pixel(picture, sheet, p)) continue;
        const int x = static_cast<int>(p % stride);
        const int y = static_cast<int>(p / stride);
        const int cell = sheet_cell_at(p % stride, p / stride, kTileSide);
        const auto [band, tile] = band_tile_of(layout, cell);
        if (tile >= painted.tiles()) {
            refusals.add(static_cast<size_t>(cell),
                         place_text(layout, p, sheet.width) + " is painted, but the set has " +
                             std::to_string(painted.tiles()) +
                             " tiles: a tile past its last does not go back");
            continue;
        }
        // The index counts within the band's own sub-palette; its place among all the colours is
        // kSubPaletteColours * band + index.
        const ColourPick pick = pick_colour(picture, p, colours, band);
        if (pick.index < 0) {
            refusals.add(static_cast<size_t>(cell),
                         place_text(layout, p, sheet.width) + " " + pick.problem);
            continue;
        }
        // The first such colour is noted and later ones are not, to keep the proposal to one line
        // about it.
        if (pick.twin >= 0 && twin_note.empty()) {
            twin_note = colour_text(colours[kSubPaletteColours * band + pick.index]) +
                        " is colours " + std::to_string(pick.index) + " and " +
                        std::to_string(pick.twin) + " of sub-palette " + std::to_string(band) +
                        ": the lower was taken";
        }
        const int column = x % kTileSide;
        const int row = y % kTileSide;
        // Bands are compared by index, as their colours differ. p is handed over so that a clash
        // can name the earlier pixel; a negative result means there is none.
        const long other = painted.paint(tile, column, row, pick.index, static_cast<long>(p));
        if (other >= 0) {
            refusals.add(static_cast<size_t>(cell),
                         place_text(layout, p, sheet.width) + " is colour " +
                             std::to_string(pick.index) + ", where " +
                             place_text(layout, static_cast<size_t>(other), sheet.width) +
                             " is colour " + std::to_string(painted.index_at(tile, column, row)) +
                             "; a tile painted in several bands must be painted alike in each");
        }
    }
    // Pixels that could go back are dropped too: a sheet is taken whole or not at all.
    if (!refusals.empty()) {
        FormRead refused_cells;
        refusals.fill(refused_cells.problem, refused_cells.more_problems);
        return refused_cells;
    }
    FormRead result = painted.proposal(form);
    if (result.edited) {
        // Counted over the padded words, the same ones the sheet was laid out from.
        const int shown = level_tiles_showing(painted, words, level_tiles);
        result.proposal.notes.push_back(with_thousands(shown) + " level tile" +
                                        (shown == 1 ? "" : "s") + " will show it");
        if (!twin_note.empty()) result.proposal.notes.push_back(twin_note);
    }
    return result;
}
