// The sheet a tile-set job writes beside its images, on the hand-made tile
// set: size, placement of every tile, transparent cells, and when there is
// none.
#include "render/level_sheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "render/render_test_support.h"
#include "render/tile_fixture.h"
#include "render/tile_renderer.h"

namespace {

class TileSheetTest : public OnTileSet {
   protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OnTileSet::SetUp());
        // 18 level tiles, each other than the rest, so that a tile in the
        // wrong cell shows; the second row of the sheet is mostly empty.
        for (int t = static_cast<int>(set.level_tiles.size()); t < 18; ++t) {
            LevelTile tile;
            for (int c = 0; c < 16; ++c) {
                tile[c] = map_word((t + c) % 4, (t * 3 + c) % 8, (t + 2 * c) % 4);
            }
            set.level_tiles.push_back(tile);
        }
        files = write_tile_set(set, folder);
        images = folder + "Tilesets/Fixture/";
        sheets = folder + "Sheets/";
        std::filesystem::create_directories(images);
        std::filesystem::create_directories(sheets);
        sheet = sheets + "Fixture.png";
    }

    TileSetResult render(int last, TileSetProgress* progress = nullptr) {
        TileSetResult result;
        capture_stdout([&] {
            result = GENERATE_TILES("Fixture . . .", images.c_str(), files.tis.c_str(),
                                    files.gfx.c_str(), files.pal.c_str(), 32768, last, nullptr,
                                    sheet.c_str(), progress);
        });
        return result;
    }

    std::string images, sheets, sheet;
};

// An indexed sheet: the set's 128 colours, the first of each sub-palette
// transparent; each cell the indices of its tile, and index 0 after the last.
TEST_F(TileSheetTest, EveryTileInItsCellAsIndicesAndTheCellsAfterIndexZero) {
    const struct {
        int tiles;
        uint32_t height;
    } cases[] = {{1, 32}, {16, 32}, {17, 64}, {18, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tiles) + " tiles");
        const TileSetResult result = render(c.tiles - 1);
        EXPECT_EQ(result.outcome, TileSetOutcome::Rendered);
        EXPECT_EQ(result.sheet, sheet);
        EXPECT_EQ(result.tsx, sheets + "Fixture.tsx");
        EXPECT_EQ(result.message, "");

        const IndexedPng png = read_png_indexed(sheet);
        EXPECT_EQ(png.bit_depth, 8);
        EXPECT_EQ(png.width, 512u);
        ASSERT_EQ(png.height, c.height);
        ASSERT_EQ(png.palette.size(), 256u);
        ASSERT_EQ(png.opacity.size(), 128u);
        for (int k = 128; k < 256; ++k) {
            EXPECT_EQ(png.palette[k], (std::array<uint8_t, 3>{0, 0, 0})) << "unused entry " << k;
        }
        for (int k = 0; k < 128; ++k) {
            const Rgb5& colour = set.colours[k];
            EXPECT_EQ(png.palette[k],
                      (std::array<uint8_t, 3>{static_cast<uint8_t>(colour.red * 8),
                                              static_cast<uint8_t>(colour.green * 8),
                                              static_cast<uint8_t>(colour.blue * 8)}))
                << "entry " << k;
            EXPECT_EQ(png.opacity[k], k % 16 == 0 ? 0 : 255) << "entry " << k;
        }
        for (int k = 0; k < static_cast<int>(c.height / 32) * 16; ++k) {
            std::vector<uint8_t> cell;
            for (int y = 0; y < 32; ++y) {
                const size_t at = (size_t{32} * (k / 16) + y) * 512 + 32 * (k % 16);
                cell.insert(cell.end(), png.indices.begin() + at, png.indices.begin() + at + 32);
            }
            const std::vector<uint8_t> want =
                k < c.tiles ? expected_indices(set, k) : std::vector<uint8_t>(32 * 32, 0);
            EXPECT_EQ(cell, want) << "cell " << k;
        }

        // Decoded, the first cell is the first tile's image, pixel for pixel.
        const std::vector<uint8_t> rgba = decode_png_to_rgba(sheet);
        ASSERT_EQ(rgba.size(), size_t{512} * c.height * 4);
        std::vector<uint8_t> first;
        for (int y = 0; y < 32; ++y) {
            first.insert(first.end(), rgba.begin() + y * 512 * 4,
                         rgba.begin() + (y * 512 + 32) * 4);
        }
        EXPECT_EQ(first_difference(first, expected_image(set, 0)), "");
    }
}

// No sheet unless every image was written; a sheet that cannot be written
// fails the job, whose images all stay.
TEST_F(TileSheetTest, OnlyAJobThatWroteEveryImageHasASheet) {
    std::filesystem::remove_all(images);
    TileSetResult result = render(2);
    EXPECT_EQ(result.outcome, TileSetOutcome::Failed);
    EXPECT_EQ(result.sheet, "");
    EXPECT_EQ(result.message, "Failed: \"" + images +
                                  "0000.PNG\" could not be written (No such file or directory); 0 "
                                  "of 3 images written.");
    EXPECT_TRUE(list_folder(sheets).empty());

    std::filesystem::create_directories(images);
    std::filesystem::remove(files.pal);
    result = render(2);
    EXPECT_EQ(result.outcome, TileSetOutcome::Skipped);
    EXPECT_EQ(result.sheet, "");
    EXPECT_EQ(result.message, "Skipped: \"" + files.pal + "\" is missing, no images written.");
    EXPECT_TRUE(list_folder(sheets).empty());

    write_tile_set(set, folder);
    std::filesystem::remove_all(sheets);
    result = render(2);
    EXPECT_EQ(result.outcome, TileSetOutcome::Failed);
    EXPECT_EQ(result.images_written, 3);
    EXPECT_EQ(result.sheet, "");
    EXPECT_EQ(result.message, "Failed: the sheet \"" + sheet +
                                  "\" could not be written (No such file or directory); all 3 "
                                  "images written.");
    EXPECT_EQ(list_folder(images), (std::vector<std::string>{"0000.PNG", "0001.PNG", "0002.PNG"}));

    // The sheet is there and says so; its tileset is not.
    std::filesystem::create_directories(sheets + "Fixture.tsx");
    result = render(2);
    EXPECT_EQ(result.outcome, TileSetOutcome::Failed);
    EXPECT_EQ(result.sheet, sheet);
    EXPECT_EQ(result.tsx, "");
    EXPECT_EQ(result.message, "Failed: the tileset \"" + sheets +
                                  "Fixture.tsx\" could not be written (Is a directory); all 3 "
                                  "images written.");
    EXPECT_EQ(list_folder(sheets), (std::vector<std::string>{"Fixture.png", "Fixture.tsx"}));
}

// The progress a worker shares with its parent counts what is on the disk
// under its final name at every moment: the images before the one that
// could not be written, and the sheet only once it is in place.
TEST_F(TileSheetTest, ProgressCountsWhatIsOnTheDisk) {
    TileSetProgress all;
    EXPECT_EQ(render(2, &all).outcome, TileSetOutcome::Rendered);
    EXPECT_EQ(all.images, 3);
    EXPECT_TRUE(all.sheet);

    std::filesystem::remove_all(images);
    std::filesystem::create_directories(images + "0001.PNG");  // a folder in the way
    std::filesystem::remove(sheet);
    TileSetProgress one;
    EXPECT_EQ(render(2, &one).outcome, TileSetOutcome::Failed);
    EXPECT_EQ(one.images, 1);
    EXPECT_FALSE(one.sheet);

    std::filesystem::remove_all(images + "0001.PNG");
    std::filesystem::remove_all(sheets);
    TileSetProgress no_sheet;
    EXPECT_EQ(render(2, &no_sheet).outcome, TileSetOutcome::Failed);
    EXPECT_EQ(no_sheet.images, 3);
    EXPECT_FALSE(no_sheet.sheet);
}

TEST(SheetPath, TheImageFolderNameUnderTheSheetsFolder) {
    const struct {
        const char* folder;
        const char* sheet;
    } cases[] = {
        {"Resources/Tilesets/Jungles/", "Resources/Sheets/Jungles.png"},
        {"Resources/Tilesets/Caves - Brown/", "Resources/Sheets/Caves - Brown.png"},
        {"Resources/Tilesets/Tree Towns - Purple", "Resources/Sheets/Tree Towns - Purple.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(sheet_path(c.folder), c.sheet) << c.folder;
}

}  // namespace
