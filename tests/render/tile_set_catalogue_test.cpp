// The rendering phase as a whole, run in a scratch folder with the paths the
// program uses.
#include "render/tile_set_catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "render/image_name.h"
#include "render/render_test_support.h"
#include "support/render_inputs.h"

namespace fs = std::filesystem;

namespace {

// Runs the catalogue of 21 level tile jobs in a scratch folder and holds its printed lines, its
// report and its image folders against a table of expected jobs. Each test sets up inputs and
// folders, captures what run_tile_set_catalogue prints, then walks the table in run order to build
// the wanted lines. A rendered job takes one line; a skipped or failed one takes its label and
// then a reason. Row order matters, because the tests pick out special jobs by index.
struct ExpectedJob {
    const char* line;
    const char* folder;
    int images;
    const char* tis;
};

// Printed label, folder, image count and map file of each job, in run order.
const ExpectedJob kExpected[] = {
    {"Jungles . . .", "Jungles", 586, "TIS Files/Jungles.TIS"},
    {"Caves, Brown . . .", "Caves - Brown", 436, "TIS Files/Caves.TIS"},
    {"Caves, Purple . . .", "Caves - Purple", 436, "TIS Files/Caves.TIS"},
    {"Caves, Green . . .", "Caves - Green", 436, "TIS Files/Caves.TIS"},
    {"Mine Shafts . . .", "Mine Shafts", 253, "TIS Files/Mine Shafts.TIS"},
    {"Mines, Normal . . .", "Mines - Normal", 349, "TIS Files/Mines.TIS"},
    {"Mines, Misty . . .", "Mines - Misty", 349, "TIS Files/Mines.TIS"},
    {"Mine Carts . . .", "Mine Carts", 231, "TIS Files/Mine Carts.TIS"},
    {"Factories . . .", "Factories", 214, "TIS Files/Factories.TIS"},
    {"Water Corals, Normal . . .", "Water Corals - Normal", 572, "TIS Files/Water Corals.TIS"},
    {"Water Corals, Blue . . .", "Water Corals - Blue", 572, "TIS Files/Water Corals.TIS"},
    {"Water Corals, Red . . .", "Water Corals - Red", 572, "TIS Files/Water Corals.TIS"},
    {"Water Corals, Foggy . . .", "Water Corals - Foggy", 572, "TIS Files/Water Corals.TIS"},
    {"Temples . . .", "Temples", 292, "TIS Files/Temples.TIS"},
    {"Snow Glaciers . . .", "Snow Glaciers", 387, "TIS Files/Snow Glaciers.TIS"},
    {"Ice Caves . . .", "Ice Caves", 393, "TIS Files/Ice Caves.TIS"},
    {"Tree Towns, Brown . . .", "Tree Towns - Brown", 129, "TIS Files/Tree Towns.TIS"},
    {"Tree Towns, Purple . . .", "Tree Towns - Purple", 129, "TIS Files/Tree Towns.TIS"},
    {"Forests . . .", "Forests", 390, "TIS Files/Forests.TIS"},
    {"Ship Deck . . .", "Ship Deck", 125, "TIS Files/Ship Deck.TIS"},
    {"Boss Lairs . . .", "Boss Lairs", 122, "TIS Files/Boss Lairs.TIS"},
};
// The tests index the table up to kTileSetJobCount, so a job added to the catalogue without a row
// here stops the build instead of reading past the end.
static_assert(sizeof kExpected / sizeof kExpected[0] == kTileSetJobCount);

const char kHeading[] = "\nGenerating 32x32 level tiles (sorry, there are no progress bars):\n";
// Round brackets matter: with braces, 80 would be taken as a character and the string would hold
// two characters.
const std::string kRule(80, '_');

class TileSetCatalogueTest : public InScratchFolder {
   protected:
    // The base set-up must succeed first, since the relative path below is resolved against the
    // folder that is current at that moment.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(InScratchFolder::SetUp());
        // Start-up makes the sheets' folder in a run.
        fs::create_directories("Resources/Sheets");
    }
};

// Takes a path rather than a job, because the file reported is the map for some jobs and the
// palette for Mine Carts.
std::string missing(const std::string& path) {
    return "  Skipped: \"" + path + "\" is missing, no images written.";
}

// The plural is fixed, as the smallest count in the table is 122. Jungles gives "Jungles . . . 586
// images".
std::string rendered(const ExpectedJob& job) {
    return std::string(job.line) + " " + std::to_string(job.images) + " images";
}

// The lines after the heading and its rule, which ends its own row.
std::vector<std::string> job_lines(const std::string& printed) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The cut below drops the heading, 80 underscores and one newline; measuring the heading as a
    // std::string leaves out the array's closing zero, which sizeof would count.
    EXPECT_EQ(printed.rfind(kHeading + kRule + "\n", 0), 0u) << printed;
    return split_lines(
        checked_rows(printed.substr(std::string(kHeading).size() + kRule.size() + 1)));
}

TEST_F(TileSetCatalogueTest, WithoutInputsEveryJobSaysItWasSkipped) {
    RenderReport report;
    const std::string printed = capture_stdout([&] { report = run_tile_set_catalogue(); });
    EXPECT_EQ(report.count(TileSetOutcome::Skipped), kTileSetJobCount);
    // The two other outcomes and the image total are summed, so one check covers all three.
    EXPECT_EQ(report.count(TileSetOutcome::Rendered) + report.count(TileSetOutcome::Failed) +
                  report.images_written(),
              0);

    std::vector<std::string> want;
    for (const ExpectedJob& job : kExpected) {
        want.push_back(job.line);
        // With no inputs at all, the map file is the one each job reports, giving two lines per
        // job and 42 in total.
        want.push_back(missing(job.tis));
    }
    EXPECT_EQ(job_lines(printed), want);
}

// Of the 21 jobs, Mine Carts (7) and the four Water Corals (9 to 12) lack an input and are
// skipped, Ship Deck (19) fails for want of its folder, and the other 15 render.
TEST_F(TileSetCatalogueTest, RendersEveryJobWhoseFilesExist) {
    write_render_inputs(1, true);
    for (const ExpectedJob& job : kExpected) {
        // One folder left out to see a failed job counted.
        if (std::string(job.folder) != "Ship Deck") {
            fs::create_directories(std::string("Resources/Tilesets/") + job.folder);
        }
    }
    RenderReport report;
    const std::string printed = capture_stdout([&] { report = run_tile_set_catalogue(); });
    EXPECT_EQ(report.count(TileSetOutcome::Rendered), 15);
    EXPECT_EQ(report.count(TileSetOutcome::Skipped), 5);
    EXPECT_EQ(report.count(TileSetOutcome::Failed), 1);

    std::vector<std::string> want;
    long images = 0;
    for (int j = 0; j < kTileSetJobCount; ++j) {
        const ExpectedJob& job = kExpected[j];
        const std::string folder = std::string("Resources/Tilesets/") + job.folder + "/";
        std::vector<std::string> names;
        if (j == 7) {
            want.insert(want.end(), {job.line, missing("PAL Files/Levels/Mine Carts.PAL")});
        } else if (j >= 9 && j <= 12) {
            want.insert(want.end(), {job.line, missing(job.tis)});
        } else if (j == 19) {
            // Writing stops at the first image, hence the name 0000.PNG and a count of 0 out of
            // 125.
            want.insert(want.end(),
                        {job.line, "  Failed: \"" + folder +
                                       "0000.PNG\" could not be written (No such file or "
                                       "directory); 0 of 125 images written."});
        } else {
            want.push_back(rendered(job));
            // An empty folder argument gives bare file names. Numbering starts at 0, so 436 images
            // end at 0435.PNG, and the leading zeros keep name order equal to index order.
            for (int n = 0; n < job.images; ++n) names.push_back(form_png_name("", n));
            images += job.images;
        }
        // For skipped and failed jobs names is still empty, so the same check shows that they left
        // no images.
        EXPECT_EQ(list_folder(folder), names) << job.folder;
    }
    EXPECT_EQ(job_lines(printed), want);
    EXPECT_EQ(report.images_written(), images);

    // Palette variants: same indices, hence the same transparent pixels, in
    // other colours.
    const std::vector<uint8_t> brown = read_png_rgba("Resources/Tilesets/Caves - Brown/0435.PNG");
    const std::vector<uint8_t> purple = read_png_rgba("Resources/Tilesets/Caves - Purple/0435.PNG");
    // Both sizes are settled before the loop, which indexes the two buffers with the same offset
    // up to 4096 bytes.
    ASSERT_EQ(brown.size(), 32u * 32 * 4);
    ASSERT_EQ(purple.size(), brown.size());
    bool colours_differ = false;
    // Four bytes make a pixel, with alpha last: i = 132 is pixel 33, and its alpha is byte 135.
    // Alpha must agree at each pixel, while a single differing colour is enough, since two
    // palettes may share some entries.
    for (size_t i = 0; i < brown.size(); i += 4) {
        EXPECT_EQ(brown[i + 3], purple[i + 3]) << "pixel " << i / 4;
        colours_differ |=
            brown[i] != purple[i] || brown[i + 1] != purple[i + 1] || brown[i + 2] != purple[i + 2];
    }
    EXPECT_TRUE(colours_differ);
}

// Inputs whose extraction failed in this run are not drawn from, even when
// an older file of that name is there; other jobs render as usual.
TEST_F(TileSetCatalogueTest, JobsOnAnInputNotExtractedInThisRunAreSkipped) {
    write_render_inputs(1, true);
    for (const ExpectedJob& job : kExpected) {
        // Ship Deck gets its folder here too, so it renders and the failed count below is 0.
        fs::create_directories(std::string("Resources/Tilesets/") + job.folder);
    }
    RenderReport report;
    const std::string printed = capture_stdout([&] {
        report = run_tile_set_catalogue({"GFX Files/Levels/Caves.GFX", "TIS Files/Forests.TIS"});
    });
    // Two withheld names cost four jobs, because the three Caves variants share one GFX file and
    // Forests uses its own map. With the five that lack an input that makes 9 skipped, leaving 12.
    EXPECT_EQ(report.count(TileSetOutcome::Rendered), 12);
    EXPECT_EQ(report.count(TileSetOutcome::Skipped), 9);
    EXPECT_EQ(report.count(TileSetOutcome::Failed), 0);

    // Begins with the quote that closes the path, so it can be appended straight to it.
    const std::string not_extracted = "\" was not extracted in this run, no images written.";
    std::vector<std::string> want;
    for (int j = 0; j < kTileSetJobCount; ++j) {
        const ExpectedJob& job = kExpected[j];
        std::vector<std::string> lines;
        if (j >= 1 && j <= 3) {
            lines = {job.line, "  Skipped: \"GFX Files/Levels/Caves.GFX" + not_extracted};
        } else if (j == 18) {
            lines = {job.line, "  Skipped: \"TIS Files/Forests.TIS" + not_extracted};
        } else if (j == 7) {
            lines = {job.line, missing("PAL Files/Levels/Mine Carts.PAL")};
        } else if (j >= 9 && j <= 12) {
            lines = {job.line, missing(job.tis)};
        } else {
            lines = {rendered(job)};
        }
        want.insert(want.end(), lines.begin(), lines.end());
        // Two lines mark a skipped job here, as a rendered one has a single line. The folder was
        // made above, so an empty listing means that no image was written into it.
        if (lines.size() == 2) {
            EXPECT_TRUE(list_folder(std::string("Resources/Tilesets/") + job.folder).empty())
                << job.folder;
        }
    }
    EXPECT_EQ(job_lines(printed), want);
}

}  // namespace
