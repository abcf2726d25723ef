/*
 * Draws a level tile from map words, tile graphics and a palette, in two forms that have to agree.
 * draw_level_tile goes through Allegro bitmaps and needs the table build_levelpallete fills;
 * draw_level_tile_indices writes palette indices straight to memory and does the mirroring itself.
 * Both find a cell's word with map_word_index and split it with decode_map_word, so a change to
 * one form's cell handling belongs in the other too.
 */
#include "render/level_tile.h"

#include "render/formats.h"

BitmapPtr make_bitmap32(int width, int height) {
    // The depth is given outright instead of taken from Allegro's current colour depth, because
    // draw_cell writes with _putpixel32.
    return BitmapPtr(create_bitmap_ex(32, width, height));
}

void build_levelpallete(const std::vector<uint8_t>& pal, int levelpallete[256]) {
    for (int k = 0; k < kPaletteColours; ++k) {
        const Colour c = palette_colour(pal.data(), k);
        // The first colour of each sub-palette is the transparent one.
        const int alpha = (k % kSubPaletteColours == 0) ? 0 : 255;
        levelpallete[k] = makeacol32(c.red, c.green, c.blue, alpha);
    }
    // Fills the rest of the table so that no entry is left uninitialised.
    for (int k = kPaletteColours; k < 256; ++k) levelpallete[k] = makeacol32(0, 0, 0, 0);
}

namespace {

void draw_cell(BITMAP* tile32bmp, BITMAP* tile_8bmp, const uint8_t* gfx,
               const int levelpallete[256], uint16_t tiledata, int x, int y) {
    const MapWord cell = decode_map_word(tiledata);
    const uint8_t* tile = gfx + static_cast<size_t>(cell.tilenumber) * kTileBytes;
    // Points at the cell's own sub-palette: for tilepallete 3 it starts at entry 48, so index 5
    // picks entry 53.
    const int* colours = levelpallete + kSubPaletteColours * cell.tilepallete;
    for (int row = 0; row < kTileSide; ++row) {
        uint8_t indices[kTileSide];
        decode_tile_row(tile, row, indices);
        // _putpixel32 does no clipping, so tile_8bmp must be at least 8x8. All 64 pixels are
        // overwritten, which lets one scratch bitmap serve every cell.
        for (int c = 0; c < kTileSide; ++c) _putpixel32(tile_8bmp, c, row, colours[indices[c]]);
    }
    // No colour can equal the sprite mask (255, 0, 255) since channels stop at
    // 248, so the mirrored copies carry all 64 pixels like blit does.
    const int dx = kTileSide * x;
    const int dy = kTileSide * y;
    // 1 mirrors left to right, 2 top to bottom, and the remaining value does both.
    switch (cell.flip) {
        case 0:
            blit(tile_8bmp, tile32bmp, 0, 0, dx, dy, kTileSide, kTileSide);
            break;
        case 1:
            draw_sprite_h_flip(tile32bmp, tile_8bmp, dx, dy);
            break;
        case 2:
            draw_sprite_v_flip(tile32bmp, tile_8bmp, dx, dy);
            break;
        default:
            draw_sprite_vh_flip(tile32bmp, tile_8bmp, dx, dy);
            break;
    }
}

}  // namespace

void draw_level_tile(const TileSetInputs& in, const int levelpallete[256], int curtile,
                     BITMAP* tile32bmp, BITMAP* tile_8bmp) {
    for (int y = 0; y < kLevelTileCells; ++y) {
        for (int x = 0; x < kLevelTileCells; ++x) {
            const size_t word = static_cast<size_t>(map_word_index(curtile, x, y));
            // A map word takes two bytes, so word n starts at byte 2 * n of tis.
            draw_cell(tile32bmp, tile_8bmp, in.gfx.data(), levelpallete,
                      read_word(&in.tis[2 * word]), x, y);
        }
    }
}

void draw_level_tile_indices(const TileSetInputs& in, int curtile, uint8_t* out, size_t stride) {
    for (int cell_y = 0; cell_y < kLevelTileCells; ++cell_y) {
        for (int cell_x = 0; cell_x < kLevelTileCells; ++cell_x) {
            const size_t word = static_cast<size_t>(map_word_index(curtile, cell_x, cell_y));
            const MapWord cell = decode_map_word(read_word(&in.tis[2 * word]));
            const uint8_t* tile = in.gfx.data() + static_cast<size_t>(cell.tilenumber) * kTileBytes;
            const int base = kSubPaletteColours * cell.tilepallete;
            for (int row = 0; row < kTileSide; ++row) {
                uint8_t indices[kTileSide];
                decode_tile_row(tile, row, indices);
                // Mirroring moves the destination, not the source: rows and columns are decoded in
                // stored order and written to their flipped places inside the cell.
                const int y = kTileSide * cell_y + flipped_row(cell.flip, row);
                uint8_t* line = out + static_cast<size_t>(y) * stride + kTileSide * cell_x;
                for (int c = 0; c < kTileSide; ++c) {
                    // Index 5 of sub-palette 3 is stored as 48 + 5 = 53, the same entry draw_cell
                    // would look up.
                    line[flipped_column(cell.flip, c)] = static_cast<uint8_t>(base + indices[c]);
                }
            }
        }
    }
}
