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
// is the only difference the locale makes.
TEST(Transcript, LocaleChangesOnlyTheBlock) {
    std::string c_locale = golden_text("clean_c.txt");
    const std::string utf8 = golden_text("clean_utf8.txt");
    ASSERT_FALSE(c_locale.empty());
    EXPECT_EQ(utf8.find('#'), std::string::npos);
    std::string blocks;
    for (char ch : c_locale) blocks += ch == '#' ? std::string("\xE2\x96\x88") : std::string(1, ch);
    EXPECT_TRUE(blocks == utf8) << "the two clean transcripts differ beyond the bar's block";
}

}  // namespace
