/*
 * Turns an edited PNG sheet back into proposed changes to the resources it was drawn from. Both
 * forms first draw the sheet again from the original bytes, read the PNG against that sheet's
 * width and height, and compare the two. The level form hands each differing pixel to a painter
 * that gathers them into one graphics proposal, while the tile form turns every pixel into a
 * colour index and re-encodes the tiles from those. A refused pixel leaves either form without a
 * proposal.
 */
#include "insert/sheet_forms.h"

#include "insert/level_sheet_paint.h"
#include "insert/png_reader.h"
#include "insert/sub_palette_pick.h"
#include "render/graphics_sheets.h"
#include "render/level_sheet.h"
#include "render/sheet_grid.h"
#include "render/tile_set_inputs.h"

namespace {

// Column and row both count from 0: index 1030 in a sheet 512 wide reads as "pixel 6,2". The width
// must not be 0.
std::string pixel_text(size_t index, int width) {
    return "pixel " + std::to_string(index % static_cast<size_t>(width)) + "," +
           std::to_string(index / static_cast<size_t>(width));
}

FormRead sheet_refused(std::string problem) {
    FormRead read;
    read.problem = std::move(problem);
    return read;
}

// The colour index (0-15) a tile sheet's pixel stands for, or -1.
int tile_sheet_index(const PngPicture& picture, size_t p) {
    // Transparency is tested before the range, so a clear entry numbered 16 or more still reads as
    // colour 0.
    if (picture.indexed) {
        const uint8_t q = picture.pixels[p];
        if (picture.transparent_index(q)) return 0;
        return q < kSubPaletteColours ? q : -1;
    }
    const uint8_t* rgba = &picture.pixels[4 * p];
    if (rgba[3] == 0) return 0;
    // Only an opaque grey, its three channels equal, can stand for an index; a partly transparent
    // pixel is rejected even when its grey would fit.
    if (rgba[3] != 255 || rgba[0] != rgba[1] || rgba[1] != rgba[2]) return -1;
    if (rgba[0] % kTileSheetGreyStep != 0) return -1;
    return rgba[0] / kTileSheetGreyStep;
}

}  // namespace

LevelSheetRead level_sheet_form(const RenderJob& job, const Resource& gfx, const Resource& pal,
                                const Resource& tis, const std::string& form,
                                const std::vector<uint8_t>& png) {
    LevelSheetRead result;
    TileSetInputs in;
    in.tis = tis.original;
    in.gfx = gfx.original;
    in.pal = pal.original;
    in.images = level_tiles_of(job.tileset_numtiles);
    std::vector<std::string> notes;
    fit_tile_set_inputs(
        {job.sz_tileset_filename, job.sz_graphics_filename, job.sz_pallete_filename}, in, notes);
    IndexedImage sheet;
    if (const std::string why_not = make_sheet(in.images, in.pal, sheet); !why_not.empty()) {
        result.problem = "could not be compared (" + why_not + ")";
        return result;
    }
    // With every level tile placed, the sheet holds what an unedited picture would show, and
    // serves as the reference for each comparison below.
    for (int k = 0; k < in.images; ++k) place_on_sheet(sheet, in, k);

    PngRead read = read_png(png, sheet.width, sheet.height);
    if (!read.problem.empty()) {
        result.problem = std::move(read.problem);
        return result;
    }
    const PngPicture& picture = read.picture;
    // Colours are matched as the picture shows them, so an indexed sheet with an edited palette is
    // judged by its own colours and not by the image's.
    PaintedLevelTiles painted(sheet, in, gfx.original, picture, shown_colours(picture, in.pal));
    // The cells are the sheet's 8x8 cells, by their place.
    CellRefusals refusals;
    const size_t stride = static_cast<size_t>(sheet.width);
    for (size_t p = 0; p < sheet.pixels.size(); ++p) {
        // Indexed pixels compare by index first, so recolouring a palette entry alone paints
        // nothing and goes back through the palette form below.
        if (same_pixel(picture, sheet, p)) continue;
        std::string problem = painted.paint(p);
        if (problem.empty()) continue;
        // The key is the cell's row times the stride plus its column; a column is always below the
        // stride, so no two cells share a key. At a stride of 512, pixel 100,20 is in column 12 of
        // row 2, which gives 1036.
        refusals.add(p / stride / kTileSide * stride + p % stride / kTileSide, std::move(problem));
    }
    // Tested only after the whole sheet is walked, so one pass can name several bad cells. A
    // single refusal still withholds both the graphics and the palette.
    if (!refusals.empty()) {
        refusals.fill(result.problem, result.more_problems);
        return result;
    }
    result.graphics = painted.proposal(form);
    if (!picture.indexed) return result;
    std::vector<Colour> colours(kPaletteColours, Colour{});
    // Marks which entries came from the picture, so that an unset black can be told from a black
    // the picture holds. A palette of 40 entries marks 0 to 39; entries from 128 on are ignored.
    std::vector<bool> given(kPaletteColours, false);
    for (size_t k = 0; k < colours.size() && k < picture.palette.size(); ++k) {
        colours[k] = picture.palette[k];
        given[k] = true;
    }
    result.palette = colours_form(pal, form, colours, given);
    return result;
}

// Stops at the first pixel it cannot take, in reading order, where the level form gathers its
// refusals by cell. No byte is encoded until every pixel has an index.
FormRead tile_sheet_form(const Resource& graphics, const std::string& form,
                         const std::vector<uint8_t>& png) {
    IndexedImage sheet;
    if (const std::string why_not = make_graphics_sheet(graphics.original, sheet);
        !why_not.empty()) {
        return sheet_refused("could not be compared: its set's sheet could not be made (" +
                             why_not + ")");
    }
    PngRead read = read_png(png, sheet.width, sheet.height);
    if (!read.problem.empty()) return sheet_refused(read.problem);
    const PngPicture& picture = read.picture;
    const size_t tiles = graphics.original.size() / kTileBytes;
    const size_t stride = static_cast<size_t>(sheet.width);
    std::vector<uint8_t> indices(sheet.pixels.size(), 0);
    for (size_t p = 0; p < indices.size(); ++p) {
        const int index = tile_sheet_index(picture, p);
        if (index < 0) {
            if (picture.indexed) {
                return sheet_refused(pixel_text(p, sheet.width) + " has index " +
                                     std::to_string(picture.pixels[p]) +
                                     "; a tile's pixels are colours 0 to 15");
            }
            return sheet_refused(
                pixel_text(p, sheet.width) + " is " +
                colour_text(Colour{picture.pixels[4 * p], picture.pixels[4 * p + 1],
                                   picture.pixels[4 * p + 2]}) +
                ", not one of the sheet's 16 greys");
        }
        // Tiles run 16 to a row, so pixel 20,9 lies in column 2 of row 1, tile 18. Cells after the
        // last tile have no bytes to go to, so only colour 0 is accepted there.
        const size_t tile = static_cast<size_t>(sheet_cell_at(p % stride, p / stride, kTileSide));
        if (tile >= tiles && index != 0) {
            return sheet_refused(pixel_text(p, sheet.width) + " lies after the last tile");
        }
        indices[p] = static_cast<uint8_t>(index);
    }
    if (indices == sheet.pixels) return {};
    FormRead read_back;
    read_back.edited = true;
    Proposal& proposal = read_back.proposal;
    proposal.form = form;
    // Starting from a copy keeps any bytes after the last whole tile as they were, since the loop
    // writes whole tiles only.
    proposal.bytes = graphics.original;
    for (size_t k = 0; k < tiles; ++k) {
        const SheetPlace at = sheet_cell_place(static_cast<int>(k), kTileSide);
        for (int row = 0; row < kTileSide; ++row) {
            // A tile row's eight indices lie side by side in the sheet, so they are encoded in
            // place; the tile's next row is a full stride further on.
            encode_tile_row(&indices[(at.y + row) * stride + at.x], row,
                            &proposal.bytes[k * kTileBytes]);
        }
    }
    // The bytes decide in the end: a difference outside the whole tiles is not encoded and so
    // makes no proposal.
    if (proposal.bytes == graphics.original) return {};
    proposal.carried = changed_pixel_bits(graphics.original, proposal.bytes);
    return read_back;
}
