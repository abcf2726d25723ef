// GENERATE_TILES on the hand-made tile set: pixels, file form and names.
#include "render/tile_renderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "render/image_name.h"
#include "render/render_test_support.h"
#include "render/tile_fixture.h"
#include "render/tile_set_lines.h"

namespace {

class TileRendererTest : public OnTileSet {
   protected:
    // Renders level tiles 0 to last; returns what was printed.
    std::string render(int last, TileSetResult* result = nullptr) {
        // The label, then what the catalogue prints from the result.
        return capture_stdout([&] {
            const TileSetResult r =
                GENERATE_TILES("Fixture . . .", out.c_str(), files.tis.c_str(), files.gfx.c_str(),
                               files.pal.c_str(), 32768, last);
            std::fputs(tile_set_result_text(r).c_str(), stdout);
            if (result != nullptr) *result = r;
        });
    }

    std::vector<uint8_t> image(int t) { return read_png_rgba(form_png_name(out.c_str(), t)); }
};

TEST_F(TileRendererTest, EveryPixelComesFromTheIndexedPictures) {
    TileSetResult result;
    result.images_written = -1;
    EXPECT_EQ(render(2, &result), "Fixture . . . 3 images\n");
    EXPECT_EQ(result.outcome, TileSetOutcome::Rendered);
    EXPECT_EQ(result.images_written, 3);
    // Level tile 3 lies in the TIS file but past the last index: not rendered.
    EXPECT_EQ(list_folder(out), (std::vector<std::string>{"0000.PNG", "0001.PNG", "0002.PNG"}));
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE("level tile " + std::to_string(t));
        EXPECT_EQ(first_difference(image(t), expected_image(set, t)), "");
    }
}

TEST_F(TileRendererTest, CellsMirrorWithinTheirOwnSquare) {
    render(2);
    const std::vector<uint8_t> h_flipped = image(0);  // cell (2,1): tile 1, flip 1, sub-palette 6
    const std::vector<uint8_t> both = image(2);       // cell (2,1): tile 1, flip 3, sub-palette 7
    const Rgb5 marker6 = set.colours[6 * 16 + 9];
    const Rgb5 marker7 = set.colours[7 * 16 + 9];
    EXPECT_EQ(pixel_at(h_flipped, 23, 11),
              (std::array<uint8_t, 4>{uint8_t(marker6.red * 8), uint8_t(marker6.green * 8),
                                      uint8_t(marker6.blue * 8), 255}));
    EXPECT_EQ(pixel_at(both, 23, 12),
              (std::array<uint8_t, 4>{uint8_t(marker7.red * 8), uint8_t(marker7.green * 8),
                                      uint8_t(marker7.blue * 8), 255}));
    // Where the marker would be without mirroring holds the tile's plain colour.
    EXPECT_NE(pixel_at(h_flipped, 16, 11), pixel_at(h_flipped, 23, 11));

    // Cells (0,0) and (1,0) of level tile 0 name tile 2 with flips 0 and 3 and
    // the same sub-palette: each is the other turned half round.
    bool cells_differ = false;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(pixel_at(h_flipped, x, y), pixel_at(h_flipped, 8 + 7 - x, 7 - y))
                << "at (" << x << "," << y << ")";
            cells_differ |= pixel_at(h_flipped, x, y) != pixel_at(h_flipped, 8 + x, y);
        }
    }
    EXPECT_TRUE(cells_differ);
}

TEST_F(TileRendererTest, PriorityBitAndColourBit15ChangeNothing) {
    render(2);
    // Level tile 1 is level tile 0 with the priority bit set in every word.
    EXPECT_EQ(first_difference(image(1), image(0)), "");

    // Index 0 under sub-palette 3 is entry 48, transparent, and its PAL word
    // has bit 15 set; cell (3,0) flips tile 0 vertically, so its pixel
    // (0,0) lands at (24,7).
    ASSERT_TRUE(set.bit15[48]);
    ASSERT_EQ(set.pictures[0][0][0], 0);
    const Rgb5 c = set.colours[48];
    EXPECT_EQ(
        pixel_at(image(0), 24, 7),
        (std::array<uint8_t, 4>{uint8_t(c.red * 8), uint8_t(c.green * 8), uint8_t(c.blue * 8), 0}));
}

TEST_F(TileRendererTest, ImagesArePlainEightBitRgba) {
    render(2);
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE("level tile " + std::to_string(t));
        PngHeader header;
        EXPECT_EQ(png_chunk_types(form_png_name(out.c_str(), t), header),
                  (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
        EXPECT_EQ(header.width, 32u);
        EXPECT_EQ(header.height, 32u);
        EXPECT_EQ(header.bit_depth, 8);
        EXPECT_EQ(header.colour_type, 6);
        EXPECT_EQ(header.compression, 0);
        EXPECT_EQ(header.filter, 0);
        EXPECT_EQ(header.interlace, 0);
    }
}

TEST_F(TileRendererTest, SecondRunReplacesImagesWithIdenticalOnes) {
    render(2);
    const std::vector<uint8_t> first = read_bytes(form_png_name(out.c_str(), 2));
    write_bytes(form_png_name(out.c_str(), 1), {'x'});
    render(2);
    EXPECT_EQ(read_bytes(form_png_name(out.c_str(), 2)), first);
    EXPECT_EQ(first_difference(image(1), expected_image(set, 1)), "");
    EXPECT_EQ(list_folder(out), (std::vector<std::string>{"0000.PNG", "0001.PNG", "0002.PNG"}));
}

TEST_F(TileRendererTest, LastIndexZeroGivesOneImage) {
    EXPECT_EQ(render(0), "Fixture . . . 1 image\n");
    EXPECT_EQ(list_folder(out), std::vector<std::string>{"0000.PNG"});
}

TEST(ImageName, FourDigitsWithLeadingZeros) {
    const struct {
        int index;
        const char* name;
    } cases[] = {{0, "0000.PNG"},   {9, "0009.PNG"},   {10, "0010.PNG"},   {99, "0099.PNG"},
                 {100, "0100.PNG"}, {999, "0999.PNG"}, {1000, "1000.PNG"}, {9999, "9999.PNG"}};
    for (const auto& c : cases) {
        EXPECT_EQ(form_png_name("Resources/Tilesets/Jungles/", c.index),
                  std::string("Resources/Tilesets/Jungles/") + c.name);
    }
}

}  // namespace
