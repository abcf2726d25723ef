#include "render/level_tile.h"

#include "render/formats.h"

BitmapPtr make_bitmap32(int width, int height) {
    return BitmapPtr(create_bitmap_ex(32, width, height));
}

void build_levelpallete(const std::vector<uint8_t>& pal, int levelpallete[256]) {
    for (int k = 0; k < 128; ++k) {
        const Colour c = decode_colour(read_word(&pal[2 * k]));
        // The first colour of each sub-palette is the transparent one.
        const int alpha = (k % 16 == 0) ? 0 : 255;
        levelpallete[k] = makeacol32(c.red, c.green, c.blue, alpha);
    }
    for (int k = 128; k < 256; ++k) levelpallete[k] = makeacol32(0, 0, 0, 0);
}

namespace {

void draw_cell(BITMAP* tile32bmp, BITMAP* tile_8bmp, const uint8_t* gfx,
               const int levelpallete[256], uint16_t tiledata, int x, int y) {
    const MapWord cell = decode_map_word(tiledata);
    const uint8_t* tile = gfx + static_cast<size_t>(cell.tilenumber) * kTileBytes;
    const int* colours = levelpallete + 16 * cell.tilepallete;
    for (int row = 0; row < 8; ++row) {
        const uint8_t planes[4] = {tile[2 * row], tile[2 * row + 1], tile[2 * row + 16],
                                   tile[2 * row + 17]};
        uint8_t indices[8];
        decode_plane_row(planes, indices);
        for (int c = 0; c < 8; ++c) _putpixel32(tile_8bmp, c, row, colours[indices[c]]);
    }
    // No colour can equal the sprite mask (255, 0, 255) since channels stop at
    // 248, so the mirrored copies carry all 64 pixels like blit does.
    const int dx = 8 * x;
    const int dy = 8 * y;
    switch (cell.flip) {
        case 0:
            blit(tile_8bmp, tile32bmp, 0, 0, dx, dy, 8, 8);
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
    const uint8_t* words = &in.tis[static_cast<size_t>(curtile) * kLevelTileBytes];
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            draw_cell(tile32bmp, tile_8bmp, in.gfx.data(), levelpallete,
                      read_word(words + 2 * (4 * y + x)), x, y);
        }
    }
}
