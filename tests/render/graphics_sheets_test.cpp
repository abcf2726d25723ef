// The tile sheet of each graphics set: every whole 8x8 tile in its cell as
// its colour indices in 16 greys, where the sheets go, and what a set that
// cannot be shown says.
#include "render/graphics_sheets.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "render/render_test_support.h"
#include "render/tile_fixture.h"

namespace fs = std::filesystem;

namespace {

// 18 pictures, each other than the rest, so that a tile in the wrong cell
// shows; the second row of the sheet is mostly empty.
std::vector<Picture> distinct_pictures() {
    std::vector<Picture> pictures(18);
    for (int t = 0; t < 18; ++t) {
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                pictures[t][y][x] =
                    static_cast<uint8_t>((x * y + t * (x + 1) + 3 * y + t / 16) % 16);
            }
        }
    }
    return pictures;
}

class GraphicsSheetsTest : public InScratchFolder {};

TEST_F(GraphicsSheetsTest, EveryWholeTileInItsCellInGreysByIndex) {
    const std::vector<Picture> pictures = distinct_pictures();
    ASSERT_EQ(std::set<Picture>(pictures.begin(), pictures.end()).size(), pictures.size());
    std::vector<uint8_t> gfx = gfx_bytes(pictures);
    gfx.resize(gfx.size() + 14, 0xFF);  // less than a tile: left out
    fs::create_directories("GFX Files/Backgrounds");
    write_bytes("GFX Files/Backgrounds/Temple BG.GFX", gfx);

    const GraphicsSheets sheets = export_graphics_sheets({"GFX Files/Backgrounds/Temple BG.GFX"});
    EXPECT_EQ(sheets.problems, std::vector<std::string>{});
    ASSERT_EQ(sheets.written.size(), 1u);
    const GraphicsSheet& sheet = sheets.written[0];
    EXPECT_EQ(sheet.gfx, "GFX Files/Backgrounds/Temple BG.GFX");
    EXPECT_EQ(sheet.set, "Temple BG");
    EXPECT_EQ(sheet.png, "Resources/Tiles/Backgrounds/Temple BG.png");
    EXPECT_EQ(sheet.tsx, "Resources/Tiles/Backgrounds/Temple BG.tsx");
    EXPECT_EQ(sheet.tiles, 18);
    EXPECT_EQ(list_folder("Resources/Tiles/Backgrounds"),
              (std::vector<std::string>{"Temple BG.png", "Temple BG.tsx"}));

    const IndexedPng png = read_png_indexed(sheet.png);
    EXPECT_EQ(png.bit_depth, 8);
    EXPECT_EQ(png.width, 128u);
    ASSERT_EQ(png.height, 16u);
    // 256 entries, so that GIMP keeps the indices; the unused ones black.
    ASSERT_EQ(png.palette.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        const auto grey = static_cast<uint8_t>(i < 16 ? 17 * i : 0);
        EXPECT_EQ(png.palette[i], (std::array<uint8_t, 3>{grey, grey, grey})) << i;
    }
    EXPECT_EQ(png.opacity, std::vector<uint8_t>{0});
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 128; ++x) {
            const int k = 16 * (y / 8) + x / 8;
            const int want = k < 18 ? pictures[k][y % 8][x % 8] : 0;
            ASSERT_EQ(png.indices[static_cast<size_t>(128 * y + x)], want)
                << "pixel (" << x << "," << y << "), tile " << k;
        }
    }
    const std::string tsx = read_file(sheet.tsx);
    EXPECT_NE(tsx.find("name=\"Temple BG\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"18\" "
                       "columns=\"16\""),
              std::string::npos)
        << tsx;
    EXPECT_NE(tsx.find("<image source=\"Temple BG.png\" width=\"128\" height=\"16\"/>"),
              std::string::npos)
        << tsx;
}

// A file that cannot be read is named and left out; one without a whole
// tile has nothing to show and is skipped; a folder or file that cannot be
// made or written fails its set alone (only a full disk ends the export).
// Each set without a sheet is in failed, for the record, with the files of
// it that were written.
TEST_F(GraphicsSheetsTest, WhatCannotBeShownIsNamedOrLeftOut) {
    fs::create_directories("GFX Files/Levels");
    fs::create_directories("GFX Files/Enemies");
    fs::create_directories("GFX Files/Map/Folder.GFX");
    const std::vector<uint8_t> gfx = gfx_bytes(distinct_pictures());
    write_bytes("GFX Files/Levels/Short.GFX", std::vector<uint8_t>(31, 1));
    write_bytes("GFX Files/Levels/Jungles.GFX", gfx);
    write_bytes("GFX Files/Enemies/Millstones.GFX", gfx);
    write_bytes("GFX Files/Enemies/Third.GFX", gfx);
    write_bytes("Resources", {'x'});  // a file where the folder would go
    GraphicsSheets sheets =
        export_graphics_sheets({"GFX Files/Map/Folder.GFX", "GFX Files/Levels/Short.GFX",
                                "GFX Files/Levels/Jungles.GFX", "GFX Files/Enemies/Third.GFX"});
    EXPECT_TRUE(sheets.written.empty());
    const std::string unreadable =
        "Failed: \"GFX Files/Map/Folder.GFX\" could not be read (Is a directory), no tile sheet "
        "written.";
    // Each export's line names its own sheet, not only the folder they share.
    const auto through_a_file = [](const std::string& sheet) {
        return "Failed: the folder \"Resources/Tiles\" could not be made (Not a directory "
               "(\"Resources\" is a file)), so \"Resources/Tiles/" +
               sheet + ".png\" was not written.";
    };
    EXPECT_EQ(sheets.problems,
              (std::vector<std::string>{unreadable, through_a_file("Levels/Jungles"),
                                        through_a_file("Enemies/Third")}));
    const struct {
        const char* set;
        bool skipped;
        std::string message;
    } want[] = {
        {"Folder", false, unreadable},
        {"Short", true,
         "Skipped: \"GFX Files/Levels/Short.GFX\" holds no whole 8x8 tile, no tile sheet "
         "written."},
        {"Jungles", false, through_a_file("Levels/Jungles")},
        {"Third", false, through_a_file("Enemies/Third")},
    };
    ASSERT_EQ(sheets.failed.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(sheets.failed[i].paths.set, want[i].set);
        EXPECT_EQ(sheets.failed[i].skipped, want[i].skipped) << want[i].set;
        EXPECT_EQ(sheets.failed[i].message, want[i].message);
        EXPECT_TRUE(sheets.failed[i].files_written.empty()) << want[i].set;
    }

    fs::remove("Resources");
    fs::create_directories("Resources/Tiles/Enemies/Third.tsx");  // a folder in the way
    sheets = export_graphics_sheets({"GFX Files/Levels/Jungles.GFX", "GFX Files/Enemies/Third.GFX",
                                     "GFX Files/Enemies/Millstones.GFX"});
    ASSERT_EQ(sheets.written.size(), 2u);
    EXPECT_EQ(sheets.written[0].tsx, "Resources/Tiles/Levels/Jungles.tsx");
    EXPECT_EQ(sheets.written[1].tsx, "Resources/Tiles/Enemies/Millstones.tsx");
    EXPECT_EQ(sheets.problems,
              std::vector<std::string>{"Failed: \"Resources/Tiles/Enemies/Third.tsx\" could not "
                                       "be written (Is a directory)."});
    ASSERT_EQ(sheets.failed.size(), 1u);
    EXPECT_EQ(sheets.failed[0].paths.set, "Third");
    EXPECT_EQ(sheets.failed[0].files_written,
              std::vector<std::string>{"Resources/Tiles/Enemies/Third.png"})
        << "the sheet is there, its tileset is not";
    EXPECT_TRUE(fs::is_regular_file("Resources/Tiles/Enemies/Third.png"));
    EXPECT_TRUE(fs::is_regular_file("Resources/Tiles/Enemies/Millstones.png"));
}

TEST(GraphicsSheetPaths, TheFolderUnderGfxFilesKeepsItsName) {
    const struct {
        const char* gfx;
        const char* set;  // null: no sheet
        const char* png;
    } cases[] = {
        {"GFX Files/Levels/Jungles.GFX", "Jungles", "Resources/Tiles/Levels/Jungles.png"},
        {"GFX Files/Map/Map Icons.GFX", "Map Icons", "Resources/Tiles/Map/Map Icons.png"},
        {"GFX Files/Backgrounds/Banana Hoard.GFX", "Banana Hoard",
         "Resources/Tiles/Backgrounds/Banana Hoard.png"},
        {"GFX Files/Levels/Odd.bin", "Odd.bin", "Resources/Tiles/Levels/Odd.bin.png"},
        {"GFX Files/Loose.GFX", nullptr, ""},
        {"PAL Files/Levels/Jungles.PAL", nullptr, ""},
        {"GFX Files/Levels/", nullptr, ""},
    };
    for (const auto& c : cases) {
        GraphicsSheet paths;
        EXPECT_EQ(graphics_sheet_paths(c.gfx, paths), c.set != nullptr) << c.gfx;
        if (c.set == nullptr) continue;
        EXPECT_EQ(paths.set, c.set);
        EXPECT_EQ(paths.png, c.png);
    }
}

}  // namespace
