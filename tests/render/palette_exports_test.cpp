// The palette exports on the hand-made palette: the GIMP palette's text
// whole, the swatch's every pixel, where the files go and what a palette
// that cannot be exported says.
#include "render/palette_exports.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "render/export_run.h"
#include "render/render_test_support.h"
#include "render/tile_fixture.h"

namespace fs = std::filesystem;

namespace {

// Worked out from the fixture's colours (each channel times 8) apart from
// the program: the GIMP palette, the JASC palette and the Adobe Color Table.
const std::string kGoldenDir = GFXRIP_RENDER_GOLDEN_DIR;

class PaletteExportsTest : public InScratchFolder {
   protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(InScratchFolder::SetUp());
        set = make_tile_set();
        const TileSetFiles files = write_tile_set(set, "");
        fs::create_directories("PAL Files/Levels");
        fs::rename(files.pal, "PAL Files/Levels/Fixture.PAL");
    }
    TileSet set;
};

TEST_F(PaletteExportsTest, GimpJascAndAdobePalettesAndSwatchOfEveryColour) {
    const PaletteExports exports =
        export_palettes({"PAL Files/Levels/Fixture.PAL", "PAL Files/Levels/Missing.PAL"});
    ASSERT_EQ(exports.written.size(), 1u);
    EXPECT_EQ(exports.written[0].pal, "PAL Files/Levels/Fixture.PAL");
    EXPECT_EQ(exports.written[0].gpl, "Resources/Palettes/Levels/Fixture.gpl");
    EXPECT_EQ(exports.written[0].swatch, "Resources/Palettes/Levels/Fixture.png");
    EXPECT_EQ(exports.written[0].jasc, "Resources/Palettes/Levels/Fixture.pal");
    EXPECT_EQ(exports.written[0].act, "Resources/Palettes/Levels/Fixture.act");
    EXPECT_EQ(exports.problems,
              std::vector<std::string>{"Failed: \"PAL Files/Levels/Missing.PAL\" could not be read "
                                       "(No such file or directory), no palette files written."});
    ASSERT_EQ(exports.failed.size(), 1u);
    EXPECT_EQ(exports.failed[0].paths.pal, "PAL Files/Levels/Missing.PAL");
    EXPECT_FALSE(exports.failed[0].skipped);
    EXPECT_EQ(exports.failed[0].message, exports.problems[0]);
    EXPECT_TRUE(exports.failed[0].files_written.empty());
    EXPECT_EQ(
        list_folder("Resources/Palettes/Levels"),
        (std::vector<std::string>{"Fixture.act", "Fixture.gpl", "Fixture.pal", "Fixture.png"}));

    for (const char* kind : {"gpl", "pal", "act"}) {
        const std::string golden = read_file(kGoldenDir + "/fixture." + kind);
        ASSERT_FALSE(golden.empty()) << kind;
        EXPECT_EQ(read_file(std::string("Resources/Palettes/Levels/Fixture.") + kind), golden)
            << kind;
    }

    // Colour k fills the 16x16 square at column k mod 16, row k div 16, opaque
    // even where the tiles draw it transparent; bit 15 of a word changes nothing.
    const std::vector<uint8_t> rgba = read_png_rgba("Resources/Palettes/Levels/Fixture.png");
    ASSERT_EQ(rgba.size(), 256u * 128 * 4);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 256; ++x) {
            const Rgb5& c = set.colours[16 * (y / 16) + x / 16];
            const size_t at = (size_t{256} * y + x) * 4;
            ASSERT_EQ((std::vector<int>{rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]}),
                      (std::vector<int>{c.red * 8, c.green * 8, c.blue * 8, 255}))
                << "pixel (" << x << "," << y << ")";
        }
    }
}

// A file that cannot be written (a folder in its place) fails its palette
// alone: the others are exported all the same.
TEST_F(PaletteExportsTest, AFileThatCannotBeWrittenFailsItsPaletteAlone) {
    fs::copy_file("PAL Files/Levels/Fixture.PAL", "PAL Files/Levels/Second.PAL");
    fs::create_directories("PAL Files/Map Screen");
    fs::copy_file("PAL Files/Levels/Fixture.PAL", "PAL Files/Map Screen/Third.PAL");
    fs::create_directories("Resources/Palettes/Levels/Second.png");  // a folder in the way
    const PaletteExports exports =
        export_palettes({"PAL Files/Levels/Fixture.PAL", "PAL Files/Levels/Second.PAL",
                         "PAL Files/Map Screen/Third.PAL"});
    ASSERT_EQ(exports.written.size(), 2u);
    EXPECT_EQ(exports.written[0].pal, "PAL Files/Levels/Fixture.PAL");
    EXPECT_EQ(exports.written[1].pal, "PAL Files/Map Screen/Third.PAL");
    EXPECT_TRUE(fs::is_regular_file("Resources/Palettes/Map Screen/Third.png"));
    EXPECT_EQ(exports.problems,
              std::vector<std::string>{"Failed: \"Resources/Palettes/Levels/Second.png\" could "
                                       "not be written (Is a directory)."});
    // For the record: the failed palette with the files it did write.
    ASSERT_EQ(exports.failed.size(), 1u);
    EXPECT_EQ(exports.failed[0].paths.pal, "PAL Files/Levels/Second.PAL");
    EXPECT_FALSE(exports.failed[0].skipped);
    EXPECT_EQ(exports.failed[0].message,
              "Failed: \"Resources/Palettes/Levels/Second.png\" could not be written (Is a "
              "directory).");
    EXPECT_EQ(exports.failed[0].files_written,
              (std::vector<std::string>{"Resources/Palettes/Levels/Second.gpl",
                                        "Resources/Palettes/Levels/Second.pal",
                                        "Resources/Palettes/Levels/Second.act"}));
    EXPECT_TRUE(fs::is_regular_file("Resources/Palettes/Levels/Second.gpl"));
}

// A group's folder that cannot be made fails its palettes with the
// folder's own reason, saying what is in the way.
TEST_F(PaletteExportsTest, AGroupFolderThatCannotBeMadeIsNamed) {
    fs::create_directories("PAL Files/Map Screen");
    fs::copy_file("PAL Files/Levels/Fixture.PAL", "PAL Files/Map Screen/Third.PAL");
    write_file("Resources/Palettes/Map Screen", "in the way");
    const PaletteExports exports =
        export_palettes({"PAL Files/Levels/Fixture.PAL", "PAL Files/Map Screen/Third.PAL"});
    ASSERT_EQ(exports.written.size(), 1u);
    EXPECT_EQ(exports.problems,
              std::vector<std::string>{
                  "Failed: the folder \"Resources/Palettes/Map Screen\" could not be made (a file "
                  "by that name is in the way), so \"Resources/Palettes/Map Screen/Third.gpl\" "
                  "was not written."});
    ASSERT_EQ(exports.failed.size(), 1u);
    EXPECT_FALSE(exports.failed[0].skipped);
    EXPECT_TRUE(exports.failed[0].files_written.empty());
    EXPECT_EQ(read_file("Resources/Palettes/Map Screen"), "in the way");
}

TEST(PaletteExportPaths, TheFolderUnderPalFilesKeepsItsName) {
    const struct {
        const char* pal;
        bool exported;
        const char* gpl;
        const char* swatch;
    } cases[] = {
        {"PAL Files/Levels/Jungles.PAL", true, "Resources/Palettes/Levels/Jungles.gpl",
         "Resources/Palettes/Levels/Jungles.png"},
        {"PAL Files/Levels/Kong's Cabin.PAL", true, "Resources/Palettes/Levels/Kong's Cabin.gpl",
         "Resources/Palettes/Levels/Kong's Cabin.png"},
        {"PAL Files/Map Screen/Kongo Jungle 1.PAL", true,
         "Resources/Palettes/Map Screen/Kongo Jungle 1.gpl",
         "Resources/Palettes/Map Screen/Kongo Jungle 1.png"},
        {"GFX Files/Levels/Jungles.GFX", false, "", ""},
        {"PAL Files/", false, "", ""},
    };
    for (const auto& c : cases) {
        PaletteExport paths;
        EXPECT_EQ(palette_export_paths(c.pal, paths), c.exported) << c.pal;
        if (!c.exported) continue;
        EXPECT_EQ(paths.gpl, c.gpl);
        EXPECT_EQ(paths.swatch, c.swatch);
    }
    PaletteExport paths;
    ASSERT_TRUE(palette_export_paths("PAL Files/Map Screen/Kongo Jungle 1.PAL", paths));
    EXPECT_EQ(paths.jasc, "Resources/Palettes/Map Screen/Kongo Jungle 1.pal");
    EXPECT_EQ(paths.act, "Resources/Palettes/Map Screen/Kongo Jungle 1.act");
}

// Only a full disk or quota ends the exports early, as every one after it
// would fail the same way; any other failure is its export's alone.
TEST(RunExports, OnlyAFullDiskEndsTheRun) {
    const std::vector<std::string> sources = {"a", "b", "c", "d"};
    const Exports<std::string> exports = run_exports<std::string>(
        sources,
        [](const std::string& source, std::string& paths) {
            paths = source;
            return true;
        },
        "things exported",
        [](const std::string& paths) -> Exported<std::string> {
            if (paths == "b") {
                return {paths, {ExportOutcome::NotWritten, "Failed: b (Is a directory)", {}}};
            }
            if (paths == "c") {
                return {paths,
                        {ExportOutcome::NoRoom, "Failed: c (No space left on device)", {"c.gpl"}}};
            }
            return {paths + " as found", {ExportOutcome::Written, "", {}}};
        });
    // What an export found comes back in its paths.
    EXPECT_EQ(exports.written, std::vector<std::string>{"a as found"});
    EXPECT_EQ(
        exports.problems,
        (std::vector<std::string>{"Failed: b (Is a directory).",
                                  "Failed: c (No space left on device); 1 of 4 things exported."}));
    ASSERT_EQ(exports.failed.size(), 3u);
    EXPECT_FALSE(exports.failed[0].skipped);
    EXPECT_EQ(exports.failed[1].files_written, std::vector<std::string>{"c.gpl"});
    EXPECT_EQ(exports.failed[2].paths, "d");
    EXPECT_TRUE(exports.failed[2].skipped);
}

}  // namespace
