#include "render_expected.h"

std::vector<uint8_t> render_level_tiles(const std::vector<LevelTile>& map, size_t last_tile,
                                        const std::vector<Picture>& pictures,
                                        const Colours& colours) {
    std::vector<uint8_t> out;
    out.reserve((last_tile + 1) * 32 * 32 * 4);
    for (size_t t = 0; t <= last_tile; t++)
        for (size_t py = 0; py < 32; py++)
            for (size_t px = 0; px < 32; px++) {
                const Cell& cell = map[t][4 * (py / 8) + px / 8];
                // Each cell is mirrored within its own square.
                size_t sx = cell.flip & 1 ? 7 - px % 8 : px % 8;
                size_t sy = cell.flip & 2 ? 7 - py % 8 : py % 8;
                uint8_t index = pictures[cell.tile][8 * sy + sx];
                uint16_t word = colours[16 * cell.palette + index];
                out.push_back(static_cast<uint8_t>((word & 31) * 8));
                out.push_back(static_cast<uint8_t>(((word >> 5) & 31) * 8));
                out.push_back(static_cast<uint8_t>(((word >> 10) & 31) * 8));
                out.push_back(index == 0 ? 0 : 255);
            }
    return out;
}

std::vector<uint8_t> sheet_indices(const std::vector<LevelTile>& map, size_t last_tile,
                                   const std::vector<Picture>& pictures) {
    const size_t tiles = last_tile + 1;
    const size_t rows = (tiles + 15) / 16;
    std::vector<uint8_t> out(512 * 32 * rows, 0);
    for (size_t t = 0; t < tiles; t++)
        for (size_t py = 0; py < 32; py++)
            for (size_t px = 0; px < 32; px++) {
                const Cell& cell = map[t][4 * (py / 8) + px / 8];
                size_t sx = cell.flip & 1 ? 7 - px % 8 : px % 8;
                size_t sy = cell.flip & 2 ? 7 - py % 8 : py % 8;
                size_t y = 32 * (t / 16) + py, x = 32 * (t % 16) + px;
                out[512 * y + x] =
                    static_cast<uint8_t>(16 * cell.palette + pictures[cell.tile][8 * sy + sx]);
            }
    return out;
}

std::vector<uint8_t> tile_sheet_indices(const std::vector<Picture>& pictures, size_t length) {
    const size_t tiles = length / 32;
    const size_t rows = (tiles + 15) / 16;
    std::vector<uint8_t> out(128 * 8 * rows, 0);
    for (size_t t = 0; t < tiles; t++)
        for (size_t py = 0; py < 8; py++)
            for (size_t px = 0; px < 8; px++)
                out[128 * (8 * (t / 16) + py) + 8 * (t % 16) + px] = pictures[t][8 * py + px];
    return out;
}
