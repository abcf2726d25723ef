// What whole runs print, compared with the golden transcripts under
// tests/e2e/golden/ byte for byte, and the rules every transcript keeps.
#include <gtest/gtest.h>

#include <string>

#include "e2e/golden.h"
#include "e2e/scenarios.h"
#include "e2e/transcript_lines.h"

namespace {

struct TranscriptCase {
    const char* scenario;
    const char* golden;
    int exit_status;
};

void PrintTo(const TranscriptCase& c, std::ostream* os) {
    *os << c.scenario;
}

const TranscriptCase kTranscripts[] = {
    {"clean_c", "clean_c.txt", 0},
    {"clean_utf8", "clean_utf8.txt", 0},
    {"unemulated_opcode", "unemulated_opcode.txt", 1},
    {"missing_image", "missing_image.txt", 1},
    {"headered", "headered_image.txt", 0},
};

class Transcript : public ::testing::TestWithParam<TranscriptCase> {};

TEST_P(Transcript, MatchesItsGoldenFile) {
    const TranscriptCase& c = GetParam();
    const ScenarioRun s = load_scenario(c.scenario);
    ASSERT_EQ(s.skip_reason, "");
    expect_golden(c.golden, s.run.output);
    EXPECT_EQ(s.run.errors, "");
    EXPECT_EQ(s.run.exit_status, c.exit_status);
}

// Every row fits 80 columns and ends with a line break: a rule or a full bar
// never runs into the text after it, however wide the terminal.
TEST_P(Transcript, NoRowIsWiderThanEightyColumns) {
    const std::string text = golden_text(GetParam().golden);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    const auto lines = lines_of(text);
    for (size_t i = 0; i < lines.size(); i++) {
        EXPECT_LE(columns_of(lines[i]), 80u) << GetParam().golden << " line " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, Transcript, ::testing::ValuesIn(kTranscripts),
                         [](const auto& row) { return std::string(row.param.scenario); });

// Outside UTF-8 the bar is drawn with '#', under UTF-8 with U+2588, and that
// is the only difference the locale makes. The C run names its image on the
// command line, so the banner's row about the image names it; the UTF-8 run
// reads the default image.
TEST(Transcript, LocaleChangesOnlyTheBlock) {
    std::vector<std::string> c_locale = lines_of(golden_text("clean_c.txt"));
    std::vector<std::string> utf8 = lines_of(golden_text("clean_utf8.txt"));
    ASSERT_GT(c_locale.size(), 3u);
    ASSERT_GT(utf8.size(), 3u);
    EXPECT_EQ(c_locale[2], "Cartridge image: \"../Donkey Kong Country (U) (V1.0) [!].smc\"");
    EXPECT_EQ(utf8[2],
              "Please put \"Donkey Kong Country (U) (V1.0) [!].smc\" in the current folder first.");
    c_locale.erase(c_locale.begin() + 2);
    utf8.erase(utf8.begin() + 2);
    for (const std::string& line : utf8) EXPECT_EQ(line.find('#'), std::string::npos) << line;
    for (std::string& line : c_locale) {
        std::string blocks;
        for (char ch : line) blocks += ch == '#' ? std::string("\xE2\x96\x88") : std::string(1, ch);
        line = blocks;
    }
    EXPECT_TRUE(c_locale == utf8) << "the two clean transcripts differ beyond the bar's block";
}

}  // namespace
