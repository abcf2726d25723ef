// One tile-set job on a tile map, graphics and a palette of any lengths,
// drawn and encoded in memory (no files) through the pieces the renderer
// runs: fit_tile_set_inputs, draw_level_tile, draw_level_tile_indices (what
// the sheets hold), encode_png.
//
// Input: byte 0 picks how many level tiles the job draws (1 to 4); bytes
// 1-2 and 3-4 give the lengths of the TIS and GFX parts, low byte first;
// then the TIS bytes, the GFX bytes, and the rest is the PAL. A length past
// the input's end takes what is left.
//
// Every pixel is checked against a model of the formats written out here,
// every image is drawn a second time over other leftovers, and every PNG is
// walked chunk by chunk.
#include <allegro.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "render/graphics_library.h"
#include "render/level_tile.h"
#include "render/png_encoder.h"
#include "render/tile_set_inputs.h"
#include "support/fuzz_check.h"

namespace {

constexpr int kMostImages = 4;
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

BITMAP* tile32bmp;
BITMAP* tile_8bmp;

uint32_t big_endian(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

uint16_t word_at(const std::vector<uint8_t>& bytes, size_t offset) {
    return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

// Signature, IHDR for 32x32 8-bit RGBA first, chunks whose lengths and CRCs
// hold, IEND last and nothing after it.
void check_png(const std::vector<uint8_t>& png) {
    FUZZ_CHECK(png.size() >= 8 && std::memcmp(png.data(), kSignature, 8) == 0);
    size_t at = 8;
    bool first = true, ended = false, data = false;
    while (at < png.size()) {
        FUZZ_CHECK(!ended);
        FUZZ_CHECK(png.size() - at >= 12);
        const uint32_t length = big_endian(&png[at]);
        FUZZ_CHECK(length <= png.size() - at - 12);
        const std::string type(reinterpret_cast<const char*>(&png[at + 4]), 4);
        const uint8_t* body = &png[at + 8];
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), &png[at + 4], length + 4);
        FUZZ_CHECK(big_endian(body + length) == crc);
        if (first) {
            FUZZ_CHECK(type == "IHDR" && length == 13);
            FUZZ_CHECK(big_endian(body) == 32 && big_endian(body + 4) == 32);
            FUZZ_CHECK(body[8] == 8 && body[9] == 6 && body[10] == 0 && body[11] == 0 &&
                       body[12] == 0);
        }
        if (type == "IDAT") data = true;
        if (type == "IEND") {
            FUZZ_CHECK(length == 0 && data);
            ended = true;
        }
        first = false;
        at += 12 + length;
    }
    FUZZ_CHECK(ended);
}

// The colour a pixel of level tile t must have: the cell's map word names an
// 8x8 tile (bits 0-9), a sub-palette (10-12) and mirroring (14 left-right,
// 15 top-bottom); the tile's four planes give a colour index; index 0 is
// transparent, the others are 5-bit BGR words scaled by 8. On a sheet the
// pixel is 16 x the sub-palette + the index.
void check_pixels(const TileSetInputs& in, int t, const uint8_t indices[32 * 32]) {
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const uint16_t map =
                word_at(in.tis, 32 * static_cast<size_t>(t) + 2 * (4 * (y / 8) + x / 8));
            const size_t tile = map & 0x3FF;
            const int sub_palette = (map >> 10) & 7;
            const int sx = (map & 0x4000) ? 7 - x % 8 : x % 8;
            const int sy = (map & 0x8000) ? 7 - y % 8 : y % 8;
            int index = 0;
            for (int plane = 0; plane < 4; ++plane) {
                const uint8_t bits = in.gfx[32 * tile + 2 * sy + (plane & 1) + 16 * (plane >> 1)];
                index |= ((bits >> (7 - sx)) & 1) << plane;
            }
            const uint16_t colour =
                word_at(in.pal, 2 * static_cast<size_t>(16 * sub_palette + index));
            const int pixel = _getpixel32(tile32bmp, x, y);
            FUZZ_CHECK(getr32(pixel) == (colour & 31) * 8);
            FUZZ_CHECK(getg32(pixel) == ((colour >> 5) & 31) * 8);
            FUZZ_CHECK(getb32(pixel) == ((colour >> 10) & 31) * 8);
            FUZZ_CHECK(geta32(pixel) == (index == 0 ? 0 : 255));
            FUZZ_CHECK(indices[32 * y + x] == 16 * sub_palette + index);
        }
    }
}

// A size as the notes write it: thousands set apart by commas.
std::string grouped(size_t n) {
    std::string digits = std::to_string(n);
    for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

std::string short_note(const char* name, size_t had, size_t needed) {
    return "\"" + std::string(name) + "\" is short (" + grouped(had) + " of " + grouped(needed) +
           " bytes); the rest reads as zeros.";
}

// The part as given, cut to needed or followed by zeros.
void check_fitted(const std::vector<uint8_t>& fitted, const uint8_t* given, size_t given_length,
                  size_t needed) {
    FUZZ_CHECK(fitted.size() == needed);
    const size_t kept = std::min(given_length, needed);
    FUZZ_CHECK(std::equal(given, given + kept, fitted.begin()));
    FUZZ_CHECK(std::all_of(fitted.begin() + static_cast<std::ptrdiff_t>(kept), fitted.end(),
                           [](uint8_t b) { return b == 0; }));
}

struct Part {
    const uint8_t* bytes;
    size_t length;
};

Part take(const uint8_t*& at, const uint8_t* end, size_t wanted) {
    const size_t length = std::min<size_t>(wanted, static_cast<size_t>(end - at));
    const Part part{at, length};
    at += length;
    return part;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!start_graphics_library()) {
        std::fprintf(stderr, "fuzz_tiles: Allegro did not start\n");
        std::abort();
    }
    tile32bmp = create_bitmap_ex(32, 32, 32);
    tile_8bmp = create_bitmap_ex(32, 8, 8);
    FUZZ_CHECK(tile32bmp != nullptr && tile_8bmp != nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    const int images = 1 + data[0] % kMostImages;
    const uint8_t* at = data + 5;
    const uint8_t* const end = data + size;
    const Part tis = take(at, end, data[1] | data[2] << 8);
    const Part gfx = take(at, end, data[3] | data[4] << 8);
    const Part pal = take(at, end, SIZE_MAX);

    TileSetInputs in;
    in.tis.assign(tis.bytes, tis.bytes + tis.length);
    in.gfx.assign(gfx.bytes, gfx.bytes + gfx.length);
    in.pal.assign(pal.bytes, pal.bytes + pal.length);
    in.images = images;
    std::vector<std::string> notes;
    fit_tile_set_inputs({"fuzz.TIS", "fuzz.GFX", "fuzz.PAL"}, in, notes);

    // Each level tile takes 32 TIS bytes; the GFX reaches to the end of the
    // highest 8x8 tile they name; the palette is 128 colour words.
    const size_t tis_needed = 32 * static_cast<size_t>(images);
    check_fitted(in.tis, tis.bytes, tis.length, tis_needed);
    size_t gfx_needed = 0;
    for (size_t w = 0; w < tis_needed; w += 2)
        gfx_needed = std::max<size_t>(gfx_needed, 32 * ((word_at(in.tis, w) & 0x3FF) + 1u));
    check_fitted(in.gfx, gfx.bytes, gfx.length, gfx_needed);
    check_fitted(in.pal, pal.bytes, pal.length, 256);
    std::vector<std::string> expected_notes;
    if (tis.length < tis_needed)
        expected_notes.push_back(short_note("fuzz.TIS", tis.length, tis_needed));
    if (gfx.length < gfx_needed)
        expected_notes.push_back(short_note("fuzz.GFX", gfx.length, gfx_needed));
    if (pal.length < 256) expected_notes.push_back(short_note("fuzz.PAL", pal.length, 256));
    FUZZ_CHECK(notes == expected_notes);

    int levelpallete[256];
    build_levelpallete(in.pal, levelpallete);
    std::vector<uint8_t> first, second;
    for (int t = 0; t < images; ++t) {
        // Leftovers of another job: every pixel must be drawn over.
        clear_to_color(tile32bmp, makeacol32(255, 0, 255, 255));
        clear_to_color(tile_8bmp, makeacol32(255, 0, 255, 255));
        draw_level_tile(in, levelpallete, t, tile32bmp, tile_8bmp);
        uint8_t indices[32 * 32];
        std::memset(indices, 0xEE, sizeof indices);  // no index reaches 0xEE
        draw_level_tile_indices(in, t, indices, 32);
        check_pixels(in, t, indices);
        FUZZ_CHECK(encode_png(tile32bmp, first).empty());
        check_png(first);

        clear_to_color(tile32bmp, makeacol32(1, 2, 3, 4));
        clear_to_color(tile_8bmp, makeacol32(5, 6, 7, 8));
        draw_level_tile(in, levelpallete, t, tile32bmp, tile_8bmp);
        FUZZ_CHECK(encode_png(tile32bmp, second).empty());
        FUZZ_CHECK(second == first);
    }
    return 0;
}
