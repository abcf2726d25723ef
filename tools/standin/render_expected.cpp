/*
 * Works out the pixels expected from a level tile map, its pictures and its colours, without going
 * through any encoded bytes. Both map renderers get each pixel from level_tile_pixel, one
 * resolving it to a colour and the other keeping it as a palette index. No index is range-checked
 * here, so the map must hold last_tile and its cells must name existing pictures.
 */
#include "render_expected.h"

namespace {

// Pixel (px, py) of level tile t: the cell's sub-palette, and the colour
// index it takes from its picture, each cell mirrored within its own square.
uint8_t level_tile_pixel(const std::vector<LevelTile>& map, size_t t, size_t px, size_t py,
                         const std::vector<Picture>& pictures, uint8_t& palette) {
    // Pixel (13, 22) lies in cell 4 * 2 + 1 = 9, at (5, 6) within it. With flip bit 0 set, it
    // reads column 2 instead.
    const Cell& cell = map[t][4 * (py / 8) + px / 8];
    const size_t sx = cell.flip & 1 ? 7 - px % 8 : px % 8;
    const size_t sy = cell.flip & 2 ? 7 - py % 8 : py % 8;
    palette = static_cast<uint8_t>(cell.palette);
    return pictures[cell.tile][8 * sy + sx];
}

}  // namespace

std::vector<uint8_t> render_level_tiles(const std::vector<LevelTile>& map, size_t last_tile,
                                        const std::vector<Picture>& pictures,
                                        const Colours& colours) {
    std::vector<uint8_t> out;
    out.reserve((last_tile + 1) * 32 * 32 * 4);
    for (size_t t = 0; t <= last_tile; t++)
        for (size_t py = 0; py < 32; py++)
            for (size_t px = 0; px < 32; px++) {
                uint8_t palette = 0;
                const uint8_t index = level_tile_pixel(map, t, px, py, pictures, palette);
                const uint16_t word = colours[16 * palette + index];
                // Five-bit channels are scaled by 8, so 31 becomes 248, not 255. The masks also
                // drop bit 15.
                out.push_back(static_cast<uint8_t>((word & 31) * 8));
                out.push_back(static_cast<uint8_t>(((word >> 5) & 31) * 8));
                out.push_back(static_cast<uint8_t>(((word >> 10) & 31) * 8));
                // Index 0 is transparent in every sub-palette, yet its colour bytes are still
                // written.
                out.push_back(index == 0 ? 0 : 255);
            }
    return out;
}

std::vector<uint8_t> sheet_indices(const std::vector<LevelTile>& map, size_t last_tile,
                                   const std::vector<Picture>& pictures) {
    const size_t tiles = last_tile + 1;
    // Rounds up, so 17 level tiles take two rows.
    const size_t rows = (tiles + 15) / 16;
    std::vector<uint8_t> out(512 * 32 * rows, 0);
    for (size_t t = 0; t < tiles; t++)
        for (size_t py = 0; py < 32; py++)
            for (size_t px = 0; px < 32; px++) {
                uint8_t palette = 0;
                const uint8_t index = level_tile_pixel(map, t, px, py, pictures, palette);
                const size_t y = 32 * (t / 16) + py, x = 32 * (t % 16) + px;
                // The largest value is 16 * 7 + 15 = 127, which fits the byte.
                out[512 * y + x] = static_cast<uint8_t>(16 * palette + index);
            }
    return out;
}

std::vector<uint8_t> tile_sheet_indices(const std::vector<Picture>& pictures, size_t length) {
    // Rounds down, whereas the picture list may count a partial last tile. Tile 18 starts at x =
    // 16, y = 8.
    const size_t tiles = length / 32;
    const size_t rows = (tiles + 15) / 16;
    std::vector<uint8_t> out(128 * 8 * rows, 0);
    for (size_t t = 0; t < tiles; t++)
        for (size_t py = 0; py < 8; py++)
            for (size_t px = 0; px < 8; px++)
                out[128 * (8 * (t / 16) + py) + 8 * (t % 16) + px] = pictures[t][8 * py + px];
    return out;
}
