// The in-memory pieces of a tile-set job: fitting inputs, drawing a level
// tile, and encoding it to the bytes save_png would have written.
#include "render/png_encoder.h"

#include <gtest/gtest.h>
#include <loadpng.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "render/level_tile.h"
#include "render/render_test_support.h"
#include "render/tile_fixture.h"
#include "render/tile_set_inputs.h"
#include "support/render_inputs.h"

namespace {

class InMemory : public testing::Test {
   protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(start_allegro());
        folder = temp.path + "/";
    }

    // What save_png writes for the bitmap, at the level the renderer uses.
    std::vector<uint8_t> saved_by_loadpng(BITMAP* bitmap) {
        const std::string path = folder + "reference.png";
        _png_compression_level = 9;
        EXPECT_EQ(save_png(path.c_str(), bitmap, nullptr), 0);
        return read_bytes(path);
    }

    TempFolder temp;
    std::string folder;
};

struct Size {
    int width;
    int height;
};

// Noise in every channel, alpha included, at the level tile's size, a
// single pixel, an odd shape and a row of level tiles.
TEST_F(InMemory, EncodesTheBytesSavePngWrites) {
    const Size sizes[] = {{32, 32}, {1, 1}, {5, 3}, {256, 32}};
    uint32_t seed = 1;
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const BitmapPtr bitmap = make_bitmap32(size.width, size.height);
        ASSERT_TRUE(bitmap);
        const std::vector<uint8_t> noise =
            scrambled_bytes(static_cast<size_t>(size.width) * size.height * 4, seed++);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                const uint8_t* p = &noise[(static_cast<size_t>(y) * size.width + x) * 4];
                _putpixel32(bitmap.get(), x, y, makeacol32(p[0], p[1], p[2], p[3]));
            }
        }
        std::vector<uint8_t> png = {1, 2, 3};
        ASSERT_EQ(encode_png(bitmap.get(), png), "");
        EXPECT_TRUE(png == saved_by_loadpng(bitmap.get())) << png.size() << " bytes differ";

        write_bytes(folder + "ours.png", png);
        EXPECT_EQ(read_png_rgba(folder + "ours.png"), noise);
    }
}

// A whole job with no file: the fixture's bytes fitted, each level tile
// drawn, encoded and decoded again.
TEST_F(InMemory, DrawsTheFixtureFromBytesAlone) {
    const TileSet set = make_tile_set();
    const TileSetFiles files = write_tile_set(set, folder);
    TileSetInputs in;
    in.tis = read_bytes(files.tis);  // four level tiles: one more than drawn
    in.gfx = read_bytes(files.gfx);
    in.pal = read_bytes(files.pal);
    in.pal.resize(200);
    in.images = 3;
    std::vector<std::string> notes;
    fit_tile_set_inputs({"set.TIS", "set.GFX", "set.PAL"}, in, notes);
    EXPECT_EQ(notes, std::vector<std::string>{
                         "\"set.PAL\" is short (200 of 256 bytes); the rest reads as zeros."});
    EXPECT_EQ(in.tis.size(), 96u);
    EXPECT_EQ(in.gfx.size(), 32768u);  // tile 1023 is named

    TileSet model = set;
    for (int k = 100; k < 128; ++k) model.colours[k] = Rgb5{0, 0, 0};
    int levelpallete[256];
    build_levelpallete(in.pal, levelpallete);
    const BitmapPtr tile32bmp = make_bitmap32(32, 32);
    const BitmapPtr tile_8bmp = make_bitmap32(8, 8);
    std::vector<uint8_t> png;
    for (int t = 0; t < in.images; ++t) {
        SCOPED_TRACE("level tile " + std::to_string(t));
        draw_level_tile(in, levelpallete, t, tile32bmp.get(), tile_8bmp.get());
        ASSERT_EQ(encode_png(tile32bmp.get(), png), "");
        write_bytes(folder + "tile.png", png);
        EXPECT_EQ(first_difference(read_png_rgba(folder + "tile.png"), expected_image(model, t)),
                  "");
    }
}

// Indexed images at both depths, odd widths included (a 4-bit row ends in
// half a byte): libpng reads back the indices, palette and alphas given, and
// the chunks come in the order the format wants.
TEST_F(InMemory, EncodesIndexedImagesAtEightAndFourBits) {
    const struct {
        int width;
        int height;
        int bit_depth;
        size_t colours;
        size_t alphas;
    } cases[] = {{512, 64, 8, 128, 128}, {3, 5, 8, 256, 0}, {128, 16, 4, 16, 1}, {7, 2, 4, 5, 3}};
    uint32_t seed = 7;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                     std::to_string(c.bit_depth) + " bits");
        IndexedImage image;
        ASSERT_EQ(make_indexed_image(c.width, c.height, c.bit_depth, image), "");
        const std::vector<uint8_t> noise = scrambled_bytes(image.pixels.size(), seed++);
        for (size_t i = 0; i < noise.size(); ++i) {
            image.pixels[i] = static_cast<uint8_t>(noise[i] % c.colours);
        }
        const std::vector<uint8_t> channels = scrambled_bytes(3 * c.colours, seed++);
        std::vector<std::array<uint8_t, 3>> palette;
        for (size_t k = 0; k < c.colours; ++k) {
            image.palette.push_back({channels[3 * k], channels[3 * k + 1], channels[3 * k + 2]});
            palette.push_back({channels[3 * k], channels[3 * k + 1], channels[3 * k + 2]});
        }
        image.opacity = scrambled_bytes(c.alphas, seed++);

        std::vector<uint8_t> png;
        ASSERT_EQ(encode_indexed_png(image, png, 1, false), "");
        write_bytes(folder + "indexed.png", png);
        PngHeader header;
        std::vector<std::string> want_chunks = {"IHDR", "PLTE", "tRNS", "IDAT", "IEND"};
        if (c.alphas == 0) want_chunks.erase(want_chunks.begin() + 2);
        std::vector<std::string> chunks = png_chunk_types(folder + "indexed.png", header);
        // A big image's data comes in several IDAT chunks.
        chunks.erase(std::unique(chunks.begin(), chunks.end()), chunks.end());
        EXPECT_EQ(chunks, want_chunks);
        EXPECT_EQ(header.colour_type, 3);
        EXPECT_EQ(header.interlace, 0);
        const IndexedPng read = read_png_indexed(folder + "indexed.png");
        EXPECT_EQ(read.bit_depth, c.bit_depth);
        EXPECT_EQ(read.width, static_cast<uint32_t>(c.width));
        EXPECT_EQ(read.height, static_cast<uint32_t>(c.height));
        EXPECT_EQ(read.indices, image.pixels);
        EXPECT_EQ(read.palette, palette);
        EXPECT_EQ(read.opacity, image.opacity);
    }
}

// What cannot be stored as given is refused rather than written wrong.
TEST(IndexedPngEncoder, RefusesAPaletteOrPixelsThatDoNotFit) {
    IndexedImage image;
    ASSERT_EQ(make_indexed_image(4, 4, 4, image), "");
    std::vector<uint8_t> png = {1};
    EXPECT_EQ(encode_indexed_png(image, png, 1, false), "it has no palette");
    EXPECT_TRUE(png.empty());
    image.palette.assign(17, Colour{1, 2, 3});
    EXPECT_EQ(encode_indexed_png(image, png, 1, false),
              "its palette has more colours than its depth holds");
    image.palette.resize(16);
    image.opacity.assign(17, 0);
    EXPECT_EQ(encode_indexed_png(image, png, 1, false), "it has more alphas than colours");
    image.opacity.clear();
    image.pixels.pop_back();
    EXPECT_EQ(encode_indexed_png(image, png, 1, false), "its pixels do not fill it");
    image.pixels.push_back(0);
    EXPECT_EQ(encode_indexed_png(image, png, 1, false), "");
}

}  // namespace
