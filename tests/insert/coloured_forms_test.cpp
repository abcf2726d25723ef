// The forms painted in the game's colours, on a hand-made tile set of three
// 8x8 tiles and two level tiles: a level sheet and a map's coloured tile sheet,
// saved indexed or as RGBA, read back into the set's tiles. Expected bytes
// are the tiles' planes as the format lays them out, written here by hand.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "insert/coloured_tile_sheet_form.h"
#include "insert/sheet_forms.h"
#include "render/level_sheet.h"
#include "render/map_exports.h"
#include "render/png_encoder.h"
#include "support/file_bytes.h"
#include "support/png_file.h"
#include "support/temp_folder.h"

namespace {

const CatalogueItem kTileSetJobs[] = {
    {JobKind::Copy, FileKind::Graphics, "T graphics    ", "GFX Files/Levels/T.GFX", 95, 0x000},
    {JobKind::Copy, FileKind::Palette, "T palette     ", "PAL Files/Levels/T.PAL", 255, 0x100},
    {JobKind::Copy, FileKind::TisMap, "T map         ", "TIS Files/T.TIS", 63, 0x200},
};
const RenderJob kTileSetJob{"T",
                            "Resources/Tilesets/T/",
                            "TIS Files/T.TIS",
                            "GFX Files/Levels/T.GFX",
                            "PAL Files/Levels/T.PAL",
                            96,
                            1};

// Tile 0 all colour 0, tile 1 all colour 1 (plane 0 set), tile 2 all 0.
std::vector<uint8_t> set_bytes() {
    std::vector<uint8_t> gfx(96, 0);
    for (int row = 0; row < 8; ++row) gfx[32 + 2 * row] = 0xFF;
    return gfx;
}

// Colour k is the word k: red 8k for k below 32, green 8 (k / 32) above;
// colours 4 and 9 of sub-palette 1 are alike.
std::vector<uint8_t> palette_bytes() {
    std::vector<uint8_t> pal(256, 0);
    for (int k = 0; k < 128; ++k) {
        const int word = k == 16 + 9 ? 16 + 4 : k;
        pal[2 * k] = static_cast<uint8_t>(word & 0xFF);
        pal[2 * k + 1] = static_cast<uint8_t>(word >> 8);
    }
    return pal;
}

void set_word(std::vector<uint8_t>& tis, int level_tile, int x, int y, uint16_t word) {
    tis[32 * level_tile + 2 * (4 * y + x)] = static_cast<uint8_t>(word & 0xFF);
    tis[32 * level_tile + 2 * (4 * y + x) + 1] = static_cast<uint8_t>(word >> 8);
}

// Level tile 0: cell 0,0 tile 1 in sub-palette 0; cell 1,0 tile 1 in
// sub-palette 2, flipped left to right. Level tile 1: cell 0,0 tile 2 in
// sub-palette 1, flipped top to bottom; cell 3,3 tile 1. Every other cell
// tile 0.
std::vector<uint8_t> map_bytes() {
    std::vector<uint8_t> tis(64, 0);
    set_word(tis, 0, 0, 0, 0x0001);
    set_word(tis, 0, 1, 0, 0x4801);
    set_word(tis, 1, 0, 0, 0x8402);
    set_word(tis, 1, 3, 3, 0x0001);
    return tis;
}

struct TileSet {
    Resource gfx{&kTileSetJobs[0], ResourceKind::Graphics, set_bytes(), "", {}, 0};
    Resource pal{&kTileSetJobs[1], ResourceKind::Palette, palette_bytes(), "", {}, 0};
    Resource tis{&kTileSetJobs[2], ResourceKind::TisMap, map_bytes(), "", {}, 0};
};

Colour colour_of(int k) {
    const int word = k == 16 + 9 ? 16 + 4 : k;
    return Colour{static_cast<uint8_t>((word & 31) << 3), static_cast<uint8_t>((word >> 5) << 3),
                  0};
}

// A picture as an editor holds it: indices, or RGBA when rgba is set.
struct Picture {
    IndexedImage image;
    bool rgba = false;
    std::vector<uint8_t> pixels;  // RGBA, 4 a pixel

    void convert_to_rgba() {
        rgba = true;
        pixels.clear();
        for (uint8_t index : image.pixels) {
            const Colour c = image.palette[index];
            const bool clear = index < image.opacity.size() && image.opacity[index] == 0;
            pixels.insert(pixels.end(), {c.red, c.green, c.blue, uint8_t(clear ? 0 : 255)});
        }
    }
    void set(int x, int y, int index) {
        const size_t p = static_cast<size_t>(y) * image.width + x;
        if (!rgba) {
            image.pixels[p] = static_cast<uint8_t>(index);
            return;
        }
        const Colour c = colour_of(index);
        pixels[4 * p] = c.red;
        pixels[4 * p + 1] = c.green;
        pixels[4 * p + 2] = c.blue;
        pixels[4 * p + 3] = 255;
    }
    void set_rgba(int x, int y, Colour c, uint8_t alpha) {
        const size_t p = 4 * (static_cast<size_t>(y) * image.width + x);
        pixels[p] = c.red;
        pixels[p + 1] = c.green;
        pixels[p + 2] = c.blue;
        pixels[p + 3] = alpha;
    }
    std::vector<uint8_t> png() const {
        if (!rgba) {
            std::vector<uint8_t> out;
            EXPECT_EQ(encode_indexed_png(image, out, 1, false), "");
            return out;
        }
        TempFolder temp;
        EXPECT_TRUE(write_png_rgba(temp.path + "/p.png", static_cast<uint32_t>(image.width),
                                   static_cast<uint32_t>(image.height), pixels));
        return read_bytes(temp.path + "/p.png");
    }
};

// The level sheet as gfxrip writes it: 512 x 32, its pixels drawn by hand
// from the tiles above (colour 1 of each cell's sub-palette where tile 1 is).
Picture level_sheet(const TileSet& set) {
    Picture picture;
    EXPECT_EQ(make_sheet(2, set.pal.original, picture.image), "");
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            picture.image.pixels[512 * y + x] = 1;
            picture.image.pixels[512 * y + 8 + x] = 32 + 1;
            picture.image.pixels[512 * (24 + y) + 32 + 24 + x] = 1;
        }
    }
    for (size_t p = 0; p < picture.image.pixels.size(); ++p) {
        const int x = static_cast<int>(p % 512), y = static_cast<int>(p / 512);
        if (x >= 32 && x < 40 && y < 8) picture.image.pixels[p] = 16;  // tile 2, sub-palette 1
    }
    return picture;
}

struct Expected {
    std::vector<std::pair<size_t, uint8_t>> bytes;  // the set's bytes that change, and to what
    std::vector<std::string> notes;
};

struct SheetCase {
    const char* name;
    bool rgba;
    std::function<void(Picture&)> paint;
    Expected expected;    // when problem is empty
    const char* problem;  // the refusal's start, or ""
};

// Colour 5 is 0101 (planes 0 and 2), 6 is 0110, 3 is 0011; bit 7 - column
// of the row's plane bytes (2 row, 2 row + 1, 16 + 2 row, 17 + 2 row).
const SheetCase kSheetCases[] = {
    {"IndexedPixelGoesToItsTile",
     false,
     [](Picture& p) { p.set(2, 3, 5); },
     {{{32 + 16 + 6, 0x20}}, {"2 level tiles will show it"}},
     ""},
    {"RgbPixelByItsValue",
     true,
     [](Picture& p) { p.set(2, 3, 5); },
     {{{32 + 16 + 6, 0x20}}, {"2 level tiles will show it"}},
     ""},
    {"HorizontallyFlippedCellLandsMirrored",
     false,
     [](Picture& p) { p.set(8 + 0, 3, 32 + 5); },
     {{{32 + 16 + 6, 0x01}}, {"2 level tiles will show it"}},
     ""},
    {"VerticallyFlippedCellLandsMirrored",
     false,
     [](Picture& p) { p.set(32 + 1, 0, 16 + 3); },
     {{{64 + 14, 0x40}, {64 + 15, 0x40}}, {"1 level tile will show it"}},
     ""},
    {"TransparentIsColourZero",
     true,
     [](Picture& p) {
         p.set_rgba(2, 3, Colour{1, 2, 3}, 0);
     },
     {{{32 + 6, 0xDF}}, {"2 level tiles will show it"}},
     ""},
    {"IndexedColourOfAnotherSubPaletteByValue",
     false,
     // Entry 16 + 4's colour, painted in sub-palette 1 as index 4 of its own.
     [](Picture& p) {
         p.image.palette[200] = colour_of(16 + 4);
         p.set(32 + 1, 0, 200);
     },
     {{{64 + 30, 0x40}},
      {"1 level tile will show it",
       "#A00000 is colours 4 and 9 of sub-palette 1: the lower was taken"}},
     ""},
    {"TilePaintedAlikeInTwoCells",
     false,
     [](Picture& p) {
         p.set(2, 3, 5);
         p.set(8 + 5, 3, 32 + 5);
     },
     {{{32 + 16 + 6, 0x20}}, {"2 level tiles will show it"}},
     ""},
    {"UnpaintedSheetIsNoEdit", true, [](Picture&) {}, {{}, {}}, ""},
    {"ColourOfAnotherSubPalette",
     false,
     [](Picture& p) { p.set(2, 3, 32 + 5); },
     {},
     "level tile 0, cell 0,0, pixel 2,3 (2,3 on the sheet) is #280800, not a colour of "
     "sub-palette 0 (the nearest is #280000, colour 5)"},
    {"TilePaintedDifferentlyInTwoCells",
     false,
     [](Picture& p) {
         p.set(2, 3, 5);
         p.set(8 + 5, 3, 32 + 6);
     },
     {},
     "level tile 0, cell 1,0, pixel 5,3 (13,3 on the sheet) paints pixel 2,3 of 8x8 tile 1 "
     "colour 6, where level tile 0, cell 0,0, pixel 2,3 (2,3 on the sheet) paints it colour 5"},
    {"FillerCell",
     false,
     [](Picture& p) { p.set(100, 9, 3); },
     {},
     "level tile 3, cell 0,1, pixel 4,1 (100,9 on the sheet) is painted, but the set has 2 "
     "level tiles"},
    {"PartlyTransparent",
     true,
     [](Picture& p) { p.set_rgba(2, 3, colour_of(5), 128); },
     {},
     "level tile 0, cell 0,0, pixel 2,3 (2,3 on the sheet) is #280000 at alpha 128"},
};

class LevelSheetPaint : public testing::TestWithParam<SheetCase> {};

TEST_P(LevelSheetPaint, GoesBackToTheTileOrIsRefusedByPlace) {
    const SheetCase& c = GetParam();
    const TileSet set;
    Picture picture = level_sheet(set);
    if (c.rgba) picture.convert_to_rgba();
    c.paint(picture);
    const LevelSheetRead read =
        level_sheet_form(kTileSetJob, set.gfx, set.pal, set.tis, "sheet.png", picture.png());
    if (*c.problem != '\0') {
        EXPECT_EQ(read.problem.rfind(c.problem, 0), 0u) << read.problem;
        return;
    }
    ASSERT_EQ(read.problem, "");
    EXPECT_FALSE(read.palette.edited);
    EXPECT_EQ(read.graphics.edited, !c.expected.bytes.empty());
    if (!read.graphics.edited) return;
    std::vector<uint8_t> want = set.gfx.original;
    for (const auto& [at, value] : c.expected.bytes) want[at] = value;
    EXPECT_EQ(read.graphics.proposal.bytes, want);
    EXPECT_EQ(read.graphics.proposal.notes, c.expected.notes);
    // Only the painted pixel's bits are carried: one bit in each of four
    // plane bytes.
    int carried_bits = 0;
    for (uint8_t bits : read.graphics.proposal.carried) carried_bits += __builtin_popcount(bits);
    EXPECT_EQ(carried_bits, 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelSheetPaint, testing::ValuesIn(kSheetCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Every cell with a colour its sub-palette does not hold is named, by its
// first such pixel, however many pixels it holds; past 20 cells, the rest
// are counted, never a single one.
TEST(LevelSheetPaint, EveryCellWithAWrongColourIsNamed) {
    const TileSet set;
    Picture picture = level_sheet(set);
    // Four pixels in level tile 0's cell 0,0 and four in level tile 1's
    // cell 3,3, both tile 1 in sub-palette 0: sub-palette 2's colour 5.
    for (int x = 2; x < 6; ++x) {
        picture.set(x, 3, 32 + 5);
        picture.set(32 + 24 + x, 24 + 4, 32 + 5);
    }
    const LevelSheetRead two =
        level_sheet_form(kTileSetJob, set.gfx, set.pal, set.tis, "sheet.png", picture.png());
    EXPECT_EQ(two.problem,
              "level tile 0, cell 0,0, pixel 2,3 (2,3 on the sheet) is #280800, not a colour of "
              "sub-palette 0 (the nearest is #280000, colour 5)");
    ASSERT_EQ(two.more_problems.size(), 1u);
    EXPECT_EQ(two.more_problems[0],
              "level tile 1, cell 3,3, pixel 2,4 (58,28 on the sheet) is #280800, not a colour "
              "of sub-palette 0 (the nearest is #280000, colour 5)");

    // #0000C8, blue that no sub-palette holds, in the first n cells of the two
    // level tiles (cell order on the sheet: row by row of 8x8 cells).
    const auto cells_painted = [&set](int n) {
        Picture p = level_sheet(set);
        p.convert_to_rgba();
        for (int c = 0; c < n; ++c) p.set_rgba(8 * (c % 8) + 1, 8 * (c / 8) + 1, {0, 0, 200}, 255);
        return level_sheet_form(kTileSetJob, set.gfx, set.pal, set.tis, "sheet.png", p.png());
    };
    const struct {
        int cells;
        size_t reasons;
        const char* last;  // the last reason's start
    } cases[] = {{20, 20, "level tile 0, cell 3,2,"},
                 {21, 21, "level tile 1, cell 0,2,"},
                 {22, 21, "2 more cells hold pixels that cannot go back"},
                 {32, 21, "12 more cells hold pixels that cannot go back"}};
    for (const auto& c : cases) {
        const LevelSheetRead read = cells_painted(c.cells);
        ASSERT_EQ(1 + read.more_problems.size(), c.reasons) << c.cells;
        EXPECT_EQ(read.problem.rfind("level tile 0, cell 0,0, pixel 1,1 (1,1 on the sheet) is "
                                     "#0000C8, not a colour of sub-palette 0",
                                     0),
                  0u)
            << read.problem;
        EXPECT_EQ(read.more_problems.back().rfind(c.last, 0), 0u)
            << c.cells << ": " << read.more_problems.back();
    }
}

// A palette entry changed on an indexed sheet is the palette's edit, and a
// pixel painted with that entry's new colour is read in it.
TEST(LevelSheetPaint, PaletteAndPixelsOfOneSheetGoToTheirResources) {
    const TileSet set;
    Picture picture = level_sheet(set);
    picture.image.palette[7] = Colour{248, 248, 248};
    picture.set(2, 3, 7);
    const LevelSheetRead read =
        level_sheet_form(kTileSetJob, set.gfx, set.pal, set.tis, "sheet.png", picture.png());
    ASSERT_EQ(read.problem, "");
    ASSERT_TRUE(read.palette.edited);
    EXPECT_EQ(read.palette.proposal.bytes[14], 0xFF);
    EXPECT_EQ(read.palette.proposal.bytes[15], 0x7F);
    ASSERT_TRUE(read.graphics.edited);
    // 7 = 0111: plane 1 and 2 set at bit 5 of row 3 (plane 0 already set).
    std::vector<uint8_t> want = set.gfx.original;
    want[32 + 7] = 0x20;
    want[32 + 16 + 6] = 0x20;
    EXPECT_EQ(read.graphics.proposal.bytes, want);
}

// The map's tileset: 128 x 64, band b (sub-palette b) the row of tiles at
// y = 8 b, tile t at x = 8 t.
Picture coloured_tile_sheet(const TileSet& set) {
    Picture picture;
    EXPECT_EQ(make_indexed_image(128, 64, 8, picture.image), "");
    set_sheet_palette(set.pal.original, picture.image);
    for (int band = 0; band < 8; ++band) {
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 128; ++x) {
                picture.image.pixels[128 * (8 * band + y) + x] =
                    static_cast<uint8_t>(16 * band + (x >= 8 && x < 16 ? 1 : 0));
            }
        }
    }
    return picture;
}

struct TilesetCase {
    const char* name;
    bool rgba;
    std::function<void(Picture&)> paint;
    const char* problem;  // "" when it goes back as pixel 2,3 of tile 1 in colour 5
};

const TilesetCase kTilesetCases[] = {
    {"PaintedInBandThree", false, [](Picture& p) { p.set(8 + 2, 24 + 3, 48 + 5); }, ""},
    {"RgbPaintedInBandThree", true, [](Picture& p) { p.set(8 + 2, 24 + 3, 48 + 5); }, ""},
    {"AlikeInTwoBands", false,
     [](Picture& p) {
         p.set(8 + 2, 24 + 3, 48 + 5);
         p.set(8 + 2, 40 + 3, 80 + 5);
     },
     ""},
    {"DifferentlyInTwoBands", false,
     [](Picture& p) {
         p.set(8 + 2, 24 + 3, 48 + 5);
         p.set(8 + 2, 40 + 3, 80 + 6);
     },
     "tile 1 in band 5, pixel 2,3 (10,43 on the image) is colour 6, where tile 1 in band 3, "
     "pixel 2,3 (10,27 on the image) is colour 5"},
    {"ColourOfAnotherBand", false, [](Picture& p) { p.set(8 + 2, 24 + 3, 16 + 5); },
     "tile 1 in band 3, pixel 2,3 (10,27 on the image) is #A80000, not a colour of "
     "sub-palette 3"},
    {"PastTheSetsLastTile", false, [](Picture& p) { p.set(40, 0, 3); },
     "tile 5 in band 0, pixel 0,0 (40,0 on the image) is painted, but the set has 3 tiles"},
    {"PaletteChanged", false,
     [](Picture& p) {
         p.image.palette[3] = Colour{8, 8, 8};
     },
     "colour 3 of its palette is #080808, not the image's #180000"},
};

class ColouredTileSheetPaint : public testing::TestWithParam<TilesetCase> {};

TEST_P(ColouredTileSheetPaint, GoesBackToTheTileOrIsRefusedByPlace) {
    const TilesetCase& c = GetParam();
    const TileSet set;
    Picture picture = coloured_tile_sheet(set);
    if (c.rgba) picture.convert_to_rgba();
    c.paint(picture);
    const FormRead read = coloured_tile_sheet_form(kTileSetJob, set.gfx, set.pal, set.tis,
                                                   "tileset.png", picture.png());
    if (*c.problem != '\0') {
        EXPECT_EQ(read.problem.rfind(c.problem, 0), 0u) << read.problem;
        return;
    }
    ASSERT_EQ(read.problem, "");
    ASSERT_TRUE(read.edited);
    std::vector<uint8_t> want = set.gfx.original;
    want[32 + 16 + 6] = 0x20;
    EXPECT_EQ(read.proposal.bytes, want);
    EXPECT_EQ(read.proposal.notes, std::vector<std::string>{"2 level tiles will show it"});
}

INSTANTIATE_TEST_SUITE_P(Cases, ColouredTileSheetPaint, testing::ValuesIn(kTilesetCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Each tile in a band with a colour its sub-palette does not hold is named,
// by its first such pixel.
TEST(ColouredTileSheetPaint, EveryTileWithAWrongColourIsNamed) {
    const TileSet set;
    Picture picture = coloured_tile_sheet(set);
    picture.set(8 + 2, 24 + 3, 16 + 5);
    picture.set(8 + 4, 24 + 3, 16 + 5);  // the same tile again: not named twice
    picture.set(2, 32 + 2, 16 + 5);
    const FormRead read = coloured_tile_sheet_form(kTileSetJob, set.gfx, set.pal, set.tis,
                                                   "tileset.png", picture.png());
    EXPECT_EQ(read.problem.rfind("tile 1 in band 3, pixel 2,3 (10,27 on the image) is #A80000, "
                                 "not a colour of sub-palette 3",
                                 0),
              0u)
        << read.problem;
    ASSERT_EQ(read.more_problems.size(), 1u);
    EXPECT_EQ(read.more_problems[0].rfind("tile 0 in band 4, pixel 2,2 (2,34 on the image) is "
                                          "#A80000, not a colour of sub-palette 4",
                                          0),
              0u)
        << read.more_problems[0];
}

// Band 1 painted in RGB with the colour sub-palette 1 holds as 4 and 9:
// the lower is taken, and said.
TEST(ColouredTileSheetPaint, AColourHeldTwiceIsTheLowerAndSaid) {
    const TileSet set;
    Picture picture = coloured_tile_sheet(set);
    picture.convert_to_rgba();
    picture.set_rgba(8 + 2, 8 + 3, Colour{160, 0, 0}, 255);
    const FormRead read =
        coloured_tile_sheet_form(kTileSetJob, set.gfx, set.pal, set.tis, "t.png", picture.png());
    ASSERT_EQ(read.problem, "");
    ASSERT_TRUE(read.edited);
    // 4 = 0100 over tile 1's 1: plane 0 cleared, plane 2 set, at bit 5 of row 3.
    std::vector<uint8_t> want = set.gfx.original;
    want[32 + 6] = 0xDF;
    want[32 + 16 + 6] = 0x20;
    EXPECT_EQ(read.proposal.bytes, want);
    EXPECT_EQ(read.proposal.notes,
              (std::vector<std::string>{"2 level tiles will show it",
                                        "#A00000 is colours 4 and 9 of sub-palette 1: the lower "
                                        "was taken"}));
}

TEST(ColouredTileSheetPaint, AsWrittenIsNoEdit) {
    const TileSet set;
    std::vector<uint8_t> png;
    IndexedImage written;
    std::vector<uint8_t> tis = set.tis.original;
    ASSERT_EQ(make_coloured_tile_sheet(set.gfx.original, set.pal.original, map_layout(96, tis, 2),
                                       written),
              "");
    EXPECT_EQ(written.pixels, coloured_tile_sheet(set).image.pixels) << "the test's layout";
    ASSERT_EQ(encode_indexed_png(written, png, 1, false), "");
    const FormRead read =
        coloured_tile_sheet_form(kTileSetJob, set.gfx, set.pal, set.tis, "t.png", png);
    EXPECT_EQ(read.problem, "");
    EXPECT_FALSE(read.edited);
}

}  // namespace
