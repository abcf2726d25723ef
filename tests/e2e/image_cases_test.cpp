// The image checks on the real binary: what each kind of image prints after
// the banner, the exit status, and whether the folder tree was made.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/scenarios.h"
#include "e2e/transcript_lines.h"

namespace fs = std::filesystem;

namespace {

// After its line the run stops; goes on to its end; or goes on to the
// folder tree, where the scenario's plain file stops it.
enum class After { Stops, GoesOn, ReachesTheTree };

struct ImageCase {
    const char* scenario;
    std::string line;  // the one line the check prints after the banner
    After after;
};

void PrintTo(const ImageCase& c, std::ostream* os) {
    *os << c.scenario;
}

const std::string kDefault = "\"Donkey Kong Country (U) (V1.0) [!].smc\"";

const ImageCase kImageCases[] = {
    {"missing_image", "Cannot open " + kDefault + ": No such file or directory", After::Stops},
    {"folder_image", "Cannot open " + kDefault + ": Is a directory", After::Stops},
    {"unreadable_image", "Cannot open " + kDefault + ": Permission denied", After::Stops},
    {"empty_image", "The image has 0 bytes; expected 4,194,304 (+512 for a copier header).",
     After::Stops},
    {"three_mib_image",
     "The image has 3,145,728 bytes; expected 4,194,304 (+512 for a copier header).", After::Stops},
    {"headered", "The image starts with a 512-byte copier header; it is skipped.", After::GoesOn},
    {"version_2", "Expected 1.0, found \"GFXRIP STAND-IN\" 1.2, checksum ok: files may be wrong.",
     After::GoesOn},
    {"checksum_broken",
     "Expected 1.0, found \"GFXRIP STAND-IN\" 1.0, checksum bad: files may be wrong.",
     After::ReachesTheTree},
};

class ImageCheck : public ::testing::TestWithParam<ImageCase> {};

TEST_P(ImageCheck, PrintsOneLineAndStopsOrGoesOn) {
    const ImageCase& c = GetParam();
    const ScenarioRun s = load_scenario(c.scenario);
    if (!s.skip_reason.empty()) GTEST_SKIP() << s.skip_reason;
    EXPECT_EQ(s.run.errors, "");
    const std::string folder = scenario_folder(c.scenario);
    const std::string head =
        kBanner + c.line + "\nCreating sub-folders for storing extracted data . . .\n";
    switch (c.after) {
        case After::GoesOn:
            EXPECT_EQ(s.run.output.substr(0, head.size()), head);
            EXPECT_EQ(s.run.exit_status, 0);
            EXPECT_TRUE(fs::is_directory(folder + "/Resources/Tilesets/Boss Lairs"));
            EXPECT_TRUE(fs::is_regular_file(folder + "/TIS Files/Jungles.TIS"));
            break;
        case After::ReachesTheTree:
            EXPECT_EQ(s.run.output,
                      head +
                          "Failed: the folder \"GFX Files/Levels\" could not be made (Not a "
                          "directory (\"GFX\nFiles\" is a file)).\n"
                          "Press ENTER to quit . . .\n");
            EXPECT_EQ(s.run.exit_status, 1);
            break;
        case After::Stops: {
            EXPECT_EQ(s.run.output, kBanner + c.line + "\nPress ENTER to quit . . .\n");
            EXPECT_EQ(s.run.exit_status, 1);
            // Only what the case put there itself: no folder, no file.
            const std::vector<std::string> left = entries_below(folder);
            const bool image_only = left.empty() || left == std::vector<std::string>{kImageName};
            EXPECT_TRUE(image_only) << left.size() << " entries, first " << left.front();
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Images, ImageCheck, ::testing::ValuesIn(kImageCases),
                         [](const auto& row) { return std::string(row.param.scenario); });

}  // namespace
