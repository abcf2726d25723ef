// A whole run on the stand-in image, checked against what the image was
// built from: the extracted files by their bytes, the tiles by their pixels,
// the console text against the catalogue's rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e/expected_transcript.h"
#include "extract/catalogue.h"
#include "support/png_file.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

const std::string kStandin = GFXRIP_STANDIN_DIR;
const std::string kExpected = kStandin + "/expected";
constexpr size_t kImageBytes = 32 * 32 * 4;

// Every regular file below root, by its path relative to root, with its bytes.
std::map<std::string, std::string> files_below(const std::string& root) {
    std::map<std::string, std::string> files;
    if (!fs::exists(root)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), root).string()] = read_file(entry.path().string());
        }
    }
    return files;
}

class FullRun : public ::testing::Test {
   protected:
    static void SetUpTestSuite() {
        dir_ = new TempFolder;
        fs::copy_file(kStandin + "/" + kImageName, dir_->path + "/" + kImageName);
        run_ = new ProgramRun(run_gfxrip(dir_->path, ""));
    }
    static void TearDownTestSuite() {
        delete run_;
        delete dir_;
    }
    static TempFolder* dir_;
    static ProgramRun* run_;
};

TempFolder* FullRun::dir_ = nullptr;
ProgramRun* FullRun::run_ = nullptr;

TEST_F(FullRun, EndsWellWithTheClosingPrompt) {
    EXPECT_EQ(run_->exit_status, 0);
    EXPECT_EQ(run_->errors, "");
    const std::string closing = "\nAll resources have been extracted! Press ENTER to quit . . .\n";
    ASSERT_GE(run_->output.size(), closing.size());
    EXPECT_EQ(run_->output.substr(run_->output.size() - closing.size()), closing);
    EXPECT_EQ(run_->output.find("failed"), std::string::npos);
}

TEST_F(FullRun, PrintsTheExtractionPhaseByTheCatalogueRules) {
    const std::string expected = expected_startup_text() + expected_extraction_text("\xDB");
    ASSERT_GE(run_->output.size(), expected.size());
    EXPECT_EQ(run_->output.substr(0, expected.size()), expected);
    const std::string rendering = "\nGenerating 32x32 level tiles";
    EXPECT_EQ(run_->output.compare(expected.size(), rendering.size(), rendering), 0);
}

TEST_F(FullRun, PrintsTheCatalogueHeadingsInOrder) {
    const std::string dash(80, '-'), under(80, '_');
    // clang-format off
    const std::vector<std::string> headings = {
        "\nDecompressing and extracting graphics. Progress:\n", under, "\n\nLevels\n", dash,
        "\nExtracting palletes. Progress:\n", under, "\n", "\nIntroduction Screens\n", dash,
        "\nLevels\n", dash, "\nService Stops\n", dash, "\nMap Screen\n", dash,
        "\nExtracting Tile Set Data. Progress:\n", under, "\n", "\nLevels\n", dash};
    // clang-format on
    std::vector<std::string> seen;
    size_t jobs = 0;
    for (size_t i = 0; i < kExtractionCatalogueSize; i++) {
        if (kExtractionCatalogue[i].kind == JobKind::Heading) {
            seen.push_back(kExtractionCatalogue[i].text);
        } else {
            jobs++;
        }
    }
    EXPECT_EQ(seen, headings);
    EXPECT_EQ(jobs, 72u);
}

TEST_F(FullRun, WritesEveryExtractedFileByteForByte) {
    for (const char* folder : {"GFX Files", "PAL Files", "TIS Files"}) {
        const auto expected = files_below(kExpected + "/" + folder);
        const auto written = files_below(dir_->path + "/" + folder);
        ASSERT_FALSE(expected.empty()) << folder;
        EXPECT_EQ(written.size(), expected.size()) << folder;
        for (const auto& [name, bytes] : expected) {
            auto found = written.find(name);
            ASSERT_NE(found, written.end()) << folder << "/" << name;
            EXPECT_TRUE(found->second == bytes) << folder << "/" << name << " differs";
        }
    }
}

TEST_F(FullRun, RendersEveryTileWithTheExpectedPixels) {
    size_t images = 0;
    for (const auto& entry : fs::directory_iterator(kExpected + "/Resources/Tilesets")) {
        const std::string folder = entry.path().stem().string();
        const std::string pixels = read_file(entry.path().string());
        ASSERT_EQ(pixels.size() % kImageBytes, 0u) << folder;
        const size_t count = pixels.size() / kImageBytes;
        const std::string out = dir_->path + "/Resources/Tilesets/" + folder;
        EXPECT_EQ(files_below(out).size(), count) << folder;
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

TEST_F(FullRun, SkipsTheJobsWhoseInputsNoJobWrites) {
    for (const char* folder : {"Mine Carts", "Water Corals - Normal", "Water Corals - Blue",
                               "Water Corals - Red", "Water Corals - Foggy"}) {
        EXPECT_TRUE(files_below(dir_->path + "/Resources/Tilesets/" + folder).empty()) << folder;
    }
    EXPECT_NE(run_->output.find("Mine Carts.PAL"), std::string::npos);
    EXPECT_NE(run_->output.find("Water Corals.TIS"), std::string::npos);
}

TEST_F(FullRun, SecondRunLeavesIdenticalFiles) {
    const auto first = files_below(dir_->path);
    ProgramRun again = run_gfxrip(dir_->path, "");
    EXPECT_EQ(again.exit_status, 0);
    EXPECT_EQ(again.output, run_->output);
    const auto second = files_below(dir_->path);
    ASSERT_EQ(second.size(), first.size());
    for (const auto& [name, bytes] : first) {
        auto found = second.find(name);
        ASSERT_NE(found, second.end()) << name;
        EXPECT_TRUE(found->second == bytes) << name << " changed";
    }
}

}  // namespace
