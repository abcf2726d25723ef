/*
 * Fills the current folder with repeatable noise files sized from the catalogue. Each job advances
 * the seed, even when its files exist, so the noise for a job does not depend on what was there
 * before.
 */
#include "support/render_inputs.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "render/tile_set_catalogue.h"
#include "support/file_bytes.h"

namespace fs = std::filesystem;

std::vector<uint8_t> scrambled_bytes(size_t count, uint32_t seed) {
    std::vector<uint8_t> bytes(count);
    // The + 1 keeps seed 0 from starting the xorshift at 0, where it would stay.
    uint32_t x = seed * 2654435761u + 1;
    for (uint8_t& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x >> 24);
    }
    return bytes;
}

void write_render_inputs(uint32_t seed, bool leave_out_unwritten) {
    for (const RenderJob& job : kTileSetCatalogue) {
        ++seed;
        const std::string tis_path = job.sz_tileset_filename;
        const std::string pal_path = job.sz_pallete_filename;
        if (!fs::exists(tis_path) &&
            !(leave_out_unwritten && tis_path == "TIS Files/Water Corals.TIS")) {
            std::vector<uint8_t> tis = scrambled_bytes(
                static_cast<size_t>(level_tiles_of(job.tileset_numtiles)) * 32, seed);
            const int tiles = std::min(job.gfx_filesize / 32, 1024);
            for (size_t w = 0; w < tis.size(); w += 2) {
                // Only the low 10 bits are reduced; the upper 6 survive. With 256 tiles, the word
                // 0xFFFF gives 1023 % 256 = 255 and is stored as 0xFCFF. A graphics size under 32
                // would make the divisor 0.
                const int number = ((tis[w] | (tis[w + 1] << 8)) & 0x3FF) % tiles;
                tis[w] = static_cast<uint8_t>(number);
                tis[w + 1] = static_cast<uint8_t>((tis[w + 1] & 0xFC) | (number >> 8));
            }
            write_bytes(tis_path, tis);
        }
        if (!fs::exists(job.sz_graphics_filename)) {
            write_bytes(job.sz_graphics_filename,
                        scrambled_bytes(static_cast<size_t>(job.gfx_filesize), seed + 100));
        }
        if (!fs::exists(pal_path) &&
            !(leave_out_unwritten && pal_path == "PAL Files/Levels/Mine Carts.PAL")) {
            write_bytes(pal_path, scrambled_bytes(256, seed + 200));
        }
    }
}
