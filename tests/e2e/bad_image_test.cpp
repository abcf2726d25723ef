// Images that pass the checks but are not what the catalogue expects, and an
// output tree in the way: each run must end, say what went wrong in whole
// lines, and leave the exit status at 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "e2e/scenarios.h"
#include "e2e/transcript_lines.h"

namespace fs = std::filesystem;

namespace {

size_t count_matching(const std::vector<std::string>& lines, const std::regex& pattern) {
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return std::regex_match(l, pattern);
    }));
}

// The skipped wait prints the line break ENTER would have echoed.
const std::vector<std::string> kClosing = {
    "Not everything could be extracted. Press ENTER to quit . . .", ""};

std::vector<std::string> last_lines(const std::vector<std::string>& lines, size_t n) {
    return std::vector<std::string>(lines.end() - static_cast<long>(std::min(n, lines.size())),
                                    lines.end());
}

TEST(BadImage, FourMebibytesOfNoise) {
    const ScenarioRun s = load_scenario("noise");
    EXPECT_EQ(s.run.exit_status, 1);
    const auto lines = lines_of(s.run.output);
    EXPECT_EQ(lines.at(5), "Expected 1.0, found \"NOISE\" 1.0, checksum bad: files may be wrong.");
    EXPECT_GE(
        count_matching(
            lines,
            std::regex(
                R"((Opcode 0x[0-9A-F]{2} found at \$[0-9A-F]+ is unemulated|The routine ran \d+ steps without returning|The image ends before offset \$[0-9A-F]+)\. The operation failed!)")),
        1u);
    std::vector<std::string> tail = last_lines(lines, 7);
    ASSERT_EQ(tail.size(), 7u);
    EXPECT_EQ(tail[0], "");
    EXPECT_TRUE(std::regex_match(
        tail[1],
        std::regex(R"(Wrote \d+ graphics sets?, 41 palettes, 13 tile maps and \d+ images?;)")))
        << tail[1];
    EXPECT_TRUE(std::regex_match(tail[2], std::regex(R"(\d+ tile sets? skipped\.)"))) << tail[2];
    EXPECT_EQ(tail[3], "Overview page: index.html; record of the run: manifest.json.");
    EXPECT_TRUE(
        std::regex_match(tail[4], std::regex(R"(\d+ jobs? failed: see the messages above\.)")))
        << tail[4];
    EXPECT_EQ(std::vector<std::string>(tail.begin() + 5, tail.end()), kClosing);
}

TEST(BadImage, UnemulatedOpcodeWritesNoFileForTheFailedSets) {
    // The console text is in its golden transcript; a failed set leaves no file.
    const std::string levels = scenario_folder("unemulated_opcode") + "/GFX Files/Levels/";
    EXPECT_FALSE(fs::exists(levels + "Jungles.GFX"));
    EXPECT_FALSE(fs::exists(levels + "Jungles.GFX.part"));
    EXPECT_TRUE(fs::exists(levels + "Ship Deck.GFX"));
}

// A plain file where a folder of the tree goes: the run stops there, before
// any job, with the folder and the system's reason, and leaves the file be.
TEST(BadImage, OutputFolderBlockedByAPlainFile) {
    const ScenarioRun s = load_scenario("blocked_output");
    EXPECT_EQ(s.run.exit_status, 1);
    EXPECT_EQ(s.run.output,
              std::string(kBanner) +
                  "Creating sub-folders for storing extracted data . . .\n"
                  "Failed: the folder \"TIS Files\" could not be made (a file by that name is in "
                  "the\nway).\n"
                  "Press ENTER to quit . . .\n");
    EXPECT_EQ(read_file(scenario_folder("blocked_output") + "/TIS Files"), "in the way");
    EXPECT_FALSE(fs::exists(scenario_folder("blocked_output") + "/GFX Files/Levels/Jungles.GFX"));
}

// A folder the user may not write into (another user's, here): the run
// says so at the first folder of the tree, with the system's reason for it.
TEST(BadImage, OutputFolderThatMayNotBeWritten) {
    const ScenarioRun s = load_scenario("not_writable_output");
    if (!s.skip_reason.empty()) GTEST_SKIP() << s.skip_reason;
    EXPECT_EQ(s.run.exit_status, 1);
    EXPECT_EQ(s.run.output, std::string(kBanner) +
                                "Creating sub-folders for storing extracted data . . .\n"
                                "Failed: the folder \"GFX Files\" could not be made "
                                "(Permission denied).\n"
                                "Press ENTER to quit . . .\n");
    EXPECT_EQ(s.run.errors, "");
    EXPECT_EQ(entries_below(scenario_folder("not_writable_output")),
              std::vector<std::string>{kImageName});
}

}  // namespace
