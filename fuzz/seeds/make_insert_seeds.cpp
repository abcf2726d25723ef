// make_insert_seeds <corpus folder>
//
// Writes the seeds of fuzz_insert_forms (support/insert_fixture.h gives
// their layout): every form of the made-up resources as gfxrip writes it
// and as an editor might save it changed, and small PNGs of every colour
// type.
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "render/graphics_sheets.h"
#include "render/level_sheet.h"
#include "render/palette_exports.h"
#include "render/png_encoder.h"
#include "render/tile_set_inputs.h"
#include "support/insert_fixture.h"
#include "support/whole_file.h"

using namespace insert_fixture;

namespace {

void append(png_structp writer, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(writer));
    out->insert(out->end(), data, data + length);
}

// A PNG of pixels as stored (one byte a sample at depth 8, two at 16).
std::vector<uint8_t> plain_png(int width, int height, int colour_type, int depth,
                               std::vector<uint8_t> pixels, bool interlaced = false) {
    std::vector<uint8_t> out;
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(writer);
    if (setjmp(png_jmpbuf(writer))) {
        std::fprintf(stderr, "make_insert_seeds: libpng failed\n");
        std::exit(1);
    }
    png_set_write_fn(writer, &out, append, nullptr);
    png_set_IHDR(writer, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 depth, colour_type, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(writer, info);
    std::vector<png_bytep> rows;
    const size_t stride = pixels.size() / static_cast<size_t>(height);
    for (int y = 0; y < height; ++y) rows.push_back(&pixels[static_cast<size_t>(y) * stride]);
    png_write_image(writer, rows.data());
    png_write_end(writer, nullptr);
    png_destroy_write_struct(&writer, &info);
    return out;
}

std::vector<uint8_t> indexed_png(const IndexedImage& image) {
    std::vector<uint8_t> png;
    if (!encode_indexed_png(image, png, 9, true).empty()) {
        std::fprintf(stderr, "make_insert_seeds: could not encode\n");
        std::exit(1);
    }
    return png;
}

IndexedImage small_indexed(int width, int height, int depth, std::vector<uint8_t> pixels) {
    IndexedImage image;
    make_indexed_image(width, height, depth, image);
    image.pixels = std::move(pixels);
    image.palette = {{0, 0, 0}, {248, 0, 0}, {0, 248, 0}, {0, 0, 248}, {255, 255, 255}};
    image.opacity = {0};
    return image;
}

std::vector<uint8_t> text_bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

void write_seed(const std::string& folder, const std::string& name, Form form, uint8_t options,
                const std::vector<uint8_t>& file) {
    std::vector<uint8_t> seed = {form, options};
    seed.insert(seed.end(), file.begin(), file.end());
    write_whole_file(folder + "/" + name, seed.data(), seed.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_insert_seeds <corpus folder>\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::vector<uint8_t> pal = palette_bytes();
    const std::vector<uint8_t> gfx = graphics_bytes();
    const std::vector<uint8_t> tis = tis_map_bytes();
    // Two colours changed, one of them bit 15's word.
    std::vector<uint8_t> edited_pal = pal;
    edited_pal[2] ^= 0x21;
    edited_pal[2 * 17 + 1] ^= 0x04;

    write_seed(out, "gimp-as-written", GimpPalette, 0, text_bytes(gimp_palette("Fuzz", pal)));
    write_seed(out, "gimp-edited", GimpPalette, 0, text_bytes(gimp_palette("Fuzz", edited_pal)));
    write_seed(out, "gimp-short", GimpPalette, 0,
               text_bytes("GIMP Palette\r\nName: x\r\n# c\r\n\r\n255 3 4 red\r\n"));
    write_seed(out, "jasc-as-written", JascPalette, 0, text_bytes(jasc_palette(pal)));
    write_seed(out, "jasc-edited", JascPalette, 0, text_bytes(jasc_palette(edited_pal)));
    const std::vector<uint8_t> act = adobe_colour_table(pal);
    write_seed(out, "act-772-as-written", AdobeColourTable, 0, act);
    write_seed(out, "act-768", AdobeColourTable, 0,
               std::vector<uint8_t>(act.begin(), act.begin() + 768));
    std::vector<uint8_t> rounded_act = adobe_colour_table(edited_pal);
    rounded_act[3 * 5] = 0x05;
    write_seed(out, "act-edited-rounded", AdobeColourTable, 0, rounded_act);

    // Bare PNGs: width - 1 in bits 0-2, height - 1 in bits 3-5.
    write_seed(out, "png-indexed-4bit", BarePng, 3 | 1 << 3,
               indexed_png(small_indexed(4, 2, 4, {0, 1, 2, 3, 4, 3, 2, 1})));
    write_seed(out, "png-indexed-8bit", BarePng, kFixCrcs | 2 | 2 << 3,
               indexed_png(small_indexed(3, 3, 8, {4, 4, 4, 0, 1, 2, 3, 3, 3})));
    write_seed(out, "png-grey", BarePng, 1 | 1 << 3,
               plain_png(2, 2, PNG_COLOR_TYPE_GRAY, 8, {0, 17, 34, 255}));
    write_seed(out, "png-grey-alpha", BarePng, kFixCrcs | 1,
               plain_png(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {17, 255, 0, 0}));
    write_seed(out, "png-rgb-interlaced", BarePng, 2 | 2 << 3,
               plain_png(3, 3, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2, 3, 4, 5,
                                                       6, 7, 8, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                         true));
    write_seed(out, "png-rgba-16bit", BarePng, kFixCrcs,
               plain_png(1, 1, PNG_COLOR_TYPE_RGBA, 16, {1, 2, 3, 4, 5, 6, 7, 8}));

    IndexedImage tiles;
    make_graphics_sheet(gfx, tiles);
    write_seed(out, "tiles-as-written", TileSheet, kFixCrcs, indexed_png(tiles));
    write_seed(out, "packed-tiles-as-written", CompressedTileSheet, kFixCrcs, indexed_png(tiles));
    IndexedImage edited_tiles = tiles;
    for (size_t p = 8; p < 16; ++p) edited_tiles.pixels[p] = static_cast<uint8_t>(p);
    write_seed(out, "tiles-edited", TileSheet, kFixCrcs, indexed_png(edited_tiles));
    write_seed(out, "packed-tiles-edited", CompressedTileSheet, 0, indexed_png(edited_tiles));
    // As an editor that drops the palette saves it: 16 greys, transparent 0.
    std::vector<uint8_t> greys;
    for (uint8_t index : edited_tiles.pixels) {
        greys.push_back(static_cast<uint8_t>(17 * index));
        greys.push_back(index == 0 ? 0 : 255);
    }
    write_seed(out, "tiles-edited-grey-alpha", TileSheet, kFixCrcs,
               plain_png(tiles.width, tiles.height, PNG_COLOR_TYPE_GRAY_ALPHA, 8, greys));

    TileSetInputs in{tis, gfx, pal, 1};
    std::vector<std::string> notes;
    fit_tile_set_inputs({kLevelJob.sz_tileset_filename, kLevelJob.sz_graphics_filename,
                         kLevelJob.sz_pallete_filename},
                        in, notes);
    IndexedImage level;
    make_sheet(in.images, in.pal, level);
    place_on_sheet(level, in, 0);
    write_seed(out, "level-as-written", LevelSheet, kFixCrcs, indexed_png(level));
    set_sheet_palette(edited_pal, level);
    level.palette[40] = {1, 2, 3};
    write_seed(out, "level-edited", LevelSheet, kFixCrcs, indexed_png(level));

    write_seed(out, "raw-pal-as-written", RawFile, 0, pal);
    write_seed(out, "raw-pal-edited", RawFile, 0, edited_pal);
    std::vector<uint8_t> edited_gfx = gfx;
    edited_gfx[40] ^= 0xFF;
    write_seed(out, "raw-gfx-edited", RawFile, 1, edited_gfx);
    write_seed(out, "raw-tis-as-written", RawFile, 2, tis);
    write_seed(out, "raw-tis-short", RawFile, 2, std::vector<uint8_t>(tis.begin(), tis.end() - 2));
    return 0;
}
