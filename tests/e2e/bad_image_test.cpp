// Runs on images that are not what the catalogue expects: each must end, say
// what went wrong, and leave the exit status at 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "e2e/expected_transcript.h"
#include "extract/catalogue.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

const std::string kStandinImage = std::string(GFXRIP_STANDIN_DIR) + "/" + kImageName;
const std::string kClosing = "\nNot everything could be extracted. Press ENTER to quit . . .\n";

std::string failed_line(int jobs) {
    return "\n" + std::to_string(jobs) + (jobs == 1 ? " job" : " jobs") +
           " failed: see the messages above.";
}

bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(BadImage, CutToOneMebibyte) {
    constexpr long kSize = 1L << 20;
    TempFolder dir;
    write_file(dir.path + "/" + kImageName, read_file(kStandinImage).substr(0, kSize));
    ProgramRun run = run_gfxrip(dir.path, "");

    EXPECT_EQ(run.exit_status, 1);
    int failed = 0;
    for (size_t i = 0; i < kExtractionCatalogueSize; i++) {
        const CatalogueItem& item = kExtractionCatalogue[i];
        if (item.kind == JobKind::Decompress) {
            // The routine itself lies beyond the cut: its first fetch fails.
            const std::string line =
                std::string(item.text) +
                "  \nThe image ends before offset $389707. The operation failed!\n\n";
            EXPECT_NE(run.output.find(line), std::string::npos) << item.text;
            failed++;
        } else if (item.kind == JobKind::Copy && item.offset + item.size + 1L > kSize) {
            failed++;
        }
    }
    EXPECT_NE(run.output.find("The image ends before offset $399A14."), std::string::npos);
    EXPECT_EQ(failed, 65);
    EXPECT_TRUE(ends_with(run.output,
                          "\nWrote 3 graphics sets, 0 palettes, 4 tile maps and 0 images; 21 tile "
                          "sets skipped." +
                              failed_line(failed) + kClosing));
    // What lay inside the cut was still copied.
    const std::string map = read_file(dir.path + "/TIS Files/Tree Towns.TIS");
    EXPECT_EQ(map, read_file(kStandinImage).substr(0x35200, 4129));
}

TEST(BadImage, FourMebibytesOfNoise) {
    std::mt19937 noise(20261216);
    std::string bytes(4u << 20, '\0');
    for (char& b : bytes) b = static_cast<char>(noise() & 0xFF);
    TempFolder dir;
    write_file(dir.path + "/" + kImageName, bytes);
    ProgramRun run = run_gfxrip(dir.path, "");

    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.output.find("The operation failed!"), std::string::npos);
    EXPECT_NE(run.output.find(" failed: see the messages above." + kClosing), std::string::npos);
    EXPECT_TRUE(ends_with(run.output, kClosing));
}

TEST(BadImage, UnemulatedOpcodeInTheRoutine) {
    // CLC where the routine's main loop begins: every set stops there.
    std::string image = read_file(kStandinImage);
    image[0x38970E] = '\x18';
    TempFolder dir;
    write_file(dir.path + "/" + kImageName, image);
    ProgramRun run = run_gfxrip(dir.path, "", {"LC_ALL=C.UTF-8"});

    const RefusedOpcode refused{0x18, 0x38970E};
    const std::string expected =
        expected_startup_text() + expected_extraction_text("\xE2\x96\x88", &refused);
    EXPECT_EQ(run.output.substr(0, expected.size()), expected);
    EXPECT_TRUE(ends_with(run.output,
                          "\nWrote 5 graphics sets, 41 palettes, 13 tile maps and 125 images; 20 "
                          "tile sets skipped." +
                              failed_line(13) + kClosing));
    EXPECT_EQ(run.exit_status, 1);
    // A job that failed writes nothing.
    EXPECT_FALSE(fs::exists(dir.path + "/GFX Files/Levels/Jungles.GFX"));
}

TEST(BadImage, OutputFolderBlockedByAPlainFile) {
    TempFolder dir;
    fs::copy_file(kStandinImage, dir.path + "/" + kImageName);
    write_file(dir.path + "/TIS Files", "in the way");
    ProgramRun run = run_gfxrip(dir.path, "");

    EXPECT_EQ(run.exit_status, 1);
    const std::string line = "Jungles:        " + std::string(64, '\xDB') +
                             "Could not write \"TIS Files/Jungles.TIS\": Not a directory\n";
    EXPECT_NE(run.output.find(line), std::string::npos);
    EXPECT_TRUE(ends_with(run.output,
                          "\nWrote 18 graphics sets, 41 palettes, 0 tile maps and 0 images; 21 "
                          "tile sets skipped." +
                              failed_line(13) + kClosing));
    EXPECT_EQ(read_file(dir.path + "/TIS Files"), "in the way");
}

}  // namespace
