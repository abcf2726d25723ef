// Whole runs on the stand-in image, checked against what the image was built
// from: the extracted files by their bytes, the tiles by their pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/scenarios.h"
#include "e2e/transcript_lines.h"
#include "support/file_bytes.h"
#include "support/png_file.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kImageBytes = 32 * 32 * 4;

// The same names with the same bytes; where names "differs <where>".
void expect_same_files(const std::map<std::string, std::string>& want,
                       const std::map<std::string, std::string>& got, const std::string& where) {
    ASSERT_EQ(got.size(), want.size());
    for (const auto& [name, bytes] : want) {
        const auto found = got.find(name);
        ASSERT_NE(found, got.end()) << name;
        EXPECT_TRUE(found->second == bytes) << name << " differs " << where;
    }
}

// planted: a file of the user's, relative to root, that the run must leave.
void expect_extracted_files(const std::string& root, const std::string& planted = "") {
    for (const char* folder : {"GFX Files", "PAL Files", "TIS Files"}) {
        const auto expected = files_below(standin_expected_folder() + "/" + folder);
        auto written = files_below(root + "/" + folder);
        if (!planted.empty()) written.erase(fs::relative(planted, folder).string());
        ASSERT_FALSE(expected.empty()) << folder;
        EXPECT_EQ(written.size(), expected.size()) << folder;
        for (const auto& [name, bytes] : expected) {
            auto found = written.find(name);
            ASSERT_NE(found, written.end()) << root << "/" << folder << "/" << name;
            EXPECT_TRUE(found->second == bytes)
                << root << "/" << folder << "/" << name << " differs";
        }
    }
}

TEST(FullRun, EndsWellWithTheClosingPrompt) {
    const ScenarioRun s = load_scenario("clean_c");
    EXPECT_EQ(s.run.exit_status, 0);
    EXPECT_EQ(s.run.errors, "");
    const auto lines = lines_of(s.run.output);
    // The skipped wait prints the line break ENTER would have echoed.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(
        std::vector<std::string>(lines.end() - 6, lines.end()),
        (std::vector<std::string>{
            "", "Wrote 18 graphics sets, 41 palettes, 13 tile maps and 5,026 images;",
            "5 tile sets skipped.", "Overview page: index.html; record of the run: manifest.json.",
            "All resources have been extracted! Press ENTER to quit . . .", ""}));
}

TEST(FullRun, WritesOnlyUnderTheOutputFolder) {
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(scenario_folder("clean_c"))) {
        entries.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(entries, std::vector<std::string>{"out"});
}

TEST(FullRun, WritesEveryExtractedFileByteForByte) {
    expect_extracted_files(clean_run_root());
}

TEST(FullRun, RendersEveryTileWithTheExpectedPixels) {
    size_t images = 0;
    for (const auto& entry :
         fs::directory_iterator(standin_expected_folder() + "/Resources/Tilesets")) {
        const std::string folder = entry.path().stem().string();
        const std::string pixels = read_file(entry.path().string());
        ASSERT_EQ(pixels.size() % kImageBytes, 0u) << folder;
        const size_t count = pixels.size() / kImageBytes;
        const std::string out = clean_run_root() + "/Resources/Tilesets/" + folder;
        EXPECT_EQ(file_names_below(out).size(), count) << folder;
        for (size_t n = 0; n < count; n++) {
            char name[32];
            std::snprintf(name, sizeof name, "/%04zu.PNG", n);
            PngHeader header;
            const std::vector<std::string> chunks = png_chunk_types(out + name, header);
            EXPECT_EQ(chunks, (std::vector<std::string>{"IHDR", "IDAT", "IEND"})) << folder << name;
            ASSERT_EQ(header.width, 32u) << folder << name;
            ASSERT_EQ(header.height, 32u) << folder << name;
            const std::vector<uint8_t> rgba = read_png_rgba(out + name);
            const std::string got(rgba.begin(), rgba.end());
            ASSERT_TRUE(got == pixels.substr(n * kImageBytes, kImageBytes)) << folder << name;
            images++;
        }
    }
    EXPECT_GT(images, 0u);
}

TEST(FullRun, SkipsTheJobsWhoseInputsNoJobWrites) {
    for (const char* folder : {"Mine Carts", "Water Corals - Normal", "Water Corals - Blue",
                               "Water Corals - Red", "Water Corals - Foggy"}) {
        EXPECT_TRUE(files_below(clean_run_root() + "/Resources/Tilesets/" + folder).empty())
            << folder;
    }
    const auto lines = lines_of(load_scenario("clean_c").run.output);
    for (const char* line :
         {"  Skipped: \"PAL Files/Levels/Mine Carts.PAL\" is missing, no images written.",
          "  Skipped: \"TIS Files/Water Corals.TIS\" is missing, no images written."}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    }
}

// One process or three, or the default: the same console text, and the
// same files byte for byte.
TEST(FullRun, EveryNumberOfWorkersWritesTheSame) {
    const ScenarioRun one = load_scenario("jobs_1");
    const ScenarioRun three = load_scenario("jobs_3");
    EXPECT_EQ(one.run.exit_status, 0);
    EXPECT_EQ(three.run.exit_status, 0);
    EXPECT_EQ(three.run.output, one.run.output);
    EXPECT_EQ(load_scenario("clean_c").run.output, one.run.output);

    const auto single = files_below(scenario_folder("jobs_1") + "/out");
    EXPECT_EQ(file_names_below(scenario_folder("jobs_1") + "/out/Resources/Tilesets").size(),
              5026u);
    EXPECT_TRUE(files_below(scenario_folder("jobs_3") + "/out") == single)
        << "three workers wrote other files than one";
    EXPECT_TRUE(files_below(clean_run_root()) == single)
        << "the default wrote other files than one";
}

// A second run over the tree of the first, with a file of the user's in it:
// the same console text, the same files, the user's file untouched.
TEST(FullRun, SecondRunOverTheTreeWritesTheSame) {
    const ScenarioRun first = load_scenario("clean_utf8");
    const ScenarioRun second = load_scenario("clean_utf8_again");
    EXPECT_EQ(second.run.exit_status, 0);
    EXPECT_EQ(second.run.output, first.run.output);
    const std::string root = scenario_folder("clean_utf8");
    expect_extracted_files(root, "GFX Files/Levels/keep.txt");
    EXPECT_TRUE(files_below(root + "/Resources") == files_below(clean_run_root() + "/Resources"))
        << "the second run rendered other tiles";
    EXPECT_EQ(read_file(root + "/GFX Files/Levels/keep.txt"), "mine");
}

// Behind a copier header the same image gives the same files, every one
// but the two that describe the image (see result_files_test.cpp).
TEST(FullRun, HeaderedImageWritesWhatThePlainImageWrites) {
    EXPECT_EQ(load_scenario("headered").run.exit_status, 0);
    auto headered = files_below(scenario_folder("headered"));
    ASSERT_EQ(headered.erase(kImageName), 1u);
    auto plain = files_below(clean_run_root());
    for (const char* about_the_image : {"manifest.json", "index.html"}) {
        EXPECT_EQ(headered.erase(about_the_image), 1u) << about_the_image;
        EXPECT_EQ(plain.erase(about_the_image), 1u) << about_the_image;
    }
    ASSERT_FALSE(plain.empty());
    expect_same_files(plain, headered, "behind a copier header");
}

// The two builds, the one that ships (g++, optimised) and the sanitized
// one, run as clean_c is: the same text and the same files byte for byte,
// but for the image's path in the record and on the page, which names the
// run's own folder.
TEST(FullRun, TheShippedBuildWritesWhatTheSanitizedOneWrites) {
    const ScenarioRun other = load_scenario("other_build_clean");
    if (!other.skip_reason.empty()) GTEST_SKIP() << other.skip_reason;
    EXPECT_EQ(other.run.exit_status, 0);
    EXPECT_EQ(other.run.output, load_scenario("clean_c").run.output);
    auto theirs = files_below(scenario_folder("other_build_clean") + "/out");
    const auto ours = files_below(clean_run_root());
    const std::string folder = "/other_build_clean/";
    for (const char* about_the_image : {"manifest.json", "index.html"}) {
        std::string& text = theirs[about_the_image];
        for (size_t at; (at = text.find(folder)) != std::string::npos;) {
            text.replace(at, folder.size(), "/clean_c/");
        }
    }
    expect_same_files(ours, theirs, "in the other build");
}

}  // namespace
