// The rendering phase as a whole, run in a scratch folder with the paths the
// program uses.
#include "render/tileset_catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "render/image_name.h"
#include "render/render_test_support.h"
#include "support/render_inputs.h"

namespace fs = std::filesystem;

namespace {

// Runs the tileset catalogue in a temporary folder and checks its printed lines, its return value
// and the images it leaves. The fixture makes that folder current, because the catalogue and the
// tests use relative paths. The tests then walk the expected jobs in run order beside the captured
// lines: a rendered job has only its label, while a skipped or failed one has a second line. The
// returned number counts failed jobs and leaves out skipped ones.
struct ExpectedJob {
    const char* line;
    const char* folder;
    int images;
};

// Printed line, folder and image count of each job, in run order.
const ExpectedJob kExpected[] = {
    {"Jungles . . .", "Jungles", 586},
    {"Caves, Brown . . .", "Caves - Brown", 436},
    {"Caves, Purple . . .", "Caves - Purple", 436},
    {"Caves, Green . . .", "Caves - Green", 436},
    {"Mine Shafts . . .", "Mine Shafts", 253},
    {"Mines, Normal . . .", "Mines - Normal", 349},
    {"Mines, Misty . . .", "Mines - Misty", 349},
    {"Mine Carts . . .", "Mine Carts", 231},
    {"Factories . . .", "Factories", 214},
    {"Water Corals, Normal . . .", "Water Corals - Normal", 572},
    {"Water Corals, Blue . . .", "Water Corals - Blue", 572},
    {"Water Corals, Red . . .", "Water Corals - Red", 572},
    {"Water Corals, Foggy . . .", "Water Corals - Foggy", 572},
    {"Temples . . .", "Temples", 292},
    {"Snow Glaciers . . .", "Snow Glaciers", 387},
    {"Ice Caves . . .", "Ice Caves", 393},
    {"Tree Towns, Brown . . .", "Tree Towns - Brown", 129},
    {"Tree Towns, Purple . . .", "Tree Towns - Purple", 129},
    {"Forests . . .", "Forests", 390},
    {"Ship Deck . . .", "Ship Deck", 125},
    {"Boss Lairs . . .", "Boss Lairs", 122},
};
// The loops below run to TILESET_JOB_COUNT and index this table, so the two must match in length.
static_assert(sizeof kExpected / sizeof kExpected[0] == TILESET_JOB_COUNT);

const char kHeading[] = "\nGenerating 32x32 level tiles (sorry, there are no progress bars):\n";
const std::string kRule(80, '_');

class TilesetCatalogueTest : public testing::Test {
   protected:
    // The current folder is saved before it is changed, so that TearDown can go back to it. The
    // test's own name goes into the folder's name, which keeps the two tests apart.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(start_allegro());
        home = fs::current_path();
        scratch = make_temp_folder(std::string("catalogue_") +
                                   testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::current_path(scratch);
    }
    void TearDown() override {
        // Leaves the scratch folder before deleting it, since some platforms refuse to remove a
        // process's current folder.
        fs::current_path(home);
        fs::remove_all(scratch);
    }

    fs::path home;
    fs::path scratch;
};

// Takes a row number of kExpected: 7 is Mine Carts and 9 to 12 are the four Water Corals, the jobs
// expected to be skipped even after the inputs are written.
bool is_variant_skipped_by_extraction(int job) {
    return job == 7 || (job >= 9 && job <= 12);
}

TEST_F(TilesetCatalogueTest, WithoutInputsEveryJobSaysItWasSkipped) {
    // Starts at -1, which is no valid count, so that the 0 checked below must come from the run.
    int failed = -1;
    const std::string printed = capture_stdout([&] { failed = run_tileset_catalogue(); });
    EXPECT_EQ(failed, 0);
    // Fatal on a mismatch, because the cut below relies on the heading, the rule and its newline
    // being there.
    ASSERT_EQ(printed.rfind(kHeading + kRule + "\nJungles . . .\n", 0), 0u) << printed;

    const std::vector<std::string> lines =
        split_lines(printed.substr(std::string(kHeading).size() + kRule.size() + 1));
    ASSERT_EQ(lines.size(), 2u * TILESET_JOB_COUNT) << printed;
    for (int j = 0; j < TILESET_JOB_COUNT; ++j) {
        EXPECT_EQ(lines[2 * j], kExpected[j].line);
        EXPECT_NE(lines[2 * j + 1].find("Skipped"), std::string::npos) << lines[2 * j + 1];
    }
}

TEST_F(TilesetCatalogueTest, RendersEveryJobWhoseFilesExist) {
    write_render_inputs(1, true);
    for (const ExpectedJob& job : kExpected) {
        // One folder left out to see a failed job counted.
        if (std::string(job.folder) != "Ship Deck") {
            fs::create_directories(std::string("Resources/Tilesets/") + job.folder);
        }
    }
    int failed = -1;
    const std::string printed = capture_stdout([&] { failed = run_tileset_catalogue(); });
    // Only Ship Deck counts, for want of its folder; the five skipped jobs do not add to the
    // number.
    EXPECT_EQ(failed, 1) << printed;

    std::vector<std::string> lines =
        split_lines(printed.substr(std::string(kHeading).size() + kRule.size() + 1));
    size_t at = 0;
    for (int j = 0; j < TILESET_JOB_COUNT; ++j) {
        SCOPED_TRACE(kExpected[j].line);
        ASSERT_LT(at, lines.size());
        EXPECT_EQ(lines[at++], kExpected[j].line);
        const std::string folder = std::string("Resources/Tilesets/") + kExpected[j].folder + "/";
        const bool has_own_line = is_variant_skipped_by_extraction(j) || j == 19;
        if (has_own_line) {
            ASSERT_LT(at, lines.size());
            const std::string& report = lines[at++];
            // The failure line has to name the folder that could not be written to, while a
            // skipped job need only say so.
            if (j == 19) {
                EXPECT_NE(report.find(folder), std::string::npos) << report;
            } else {
                EXPECT_NE(report.find("Skipped"), std::string::npos) << report;
            }
            // Neither a skipped nor a failed job may leave images behind.
            EXPECT_TRUE(list_folder(folder).empty());
            continue;
        }
        std::vector<std::string> names;
        // Names run from 0 to one below the count, so Boss Lairs with 122 images ends at 0121.PNG.
        for (int n = 0; n < kExpected[j].images; ++n) names.push_back(form_png_name("", n));
        EXPECT_EQ(list_folder(folder), names);
    }
    // Catches extra output after the last job, which the loop would not read.
    EXPECT_EQ(at, lines.size()) << printed;

    // Palette variants: same indices, hence the same transparent pixels, in
    // other colours.
    const std::vector<uint8_t> brown = read_png_rgba("Resources/Tilesets/Caves - Brown/0435.PNG");
    const std::vector<uint8_t> purple = read_png_rgba("Resources/Tilesets/Caves - Purple/0435.PNG");
    // Fatal, as the loop below reads both buffers by the same offsets.
    ASSERT_EQ(brown.size(), 32u * 32 * 4);
    ASSERT_EQ(purple.size(), brown.size());
    bool colours_differ = false;
    // Steps one RGBA pixel at a time. Transparency at i + 3 must match throughout, but one
    // difference in red, green or blue is enough to tell the palettes apart.
    for (size_t i = 0; i < brown.size(); i += 4) {
        EXPECT_EQ(brown[i + 3], purple[i + 3]) << "pixel " << i / 4;
        colours_differ |=
            brown[i] != purple[i] || brown[i + 1] != purple[i + 1] || brown[i + 2] != purple[i + 2];
    }
    EXPECT_TRUE(colours_differ);
}

}  // namespace
