// Rows of at most 80 columns out of text of any length.
#include "base/console_rows.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

// Display widths are a UTF-8 locale's; the program takes its locale from
// the environment the first time it measures.
const bool kUtf8 = setenv("LC_ALL", "C.UTF-8", 1) == 0;

struct WrapCase {
    const char* name;
    std::string text;
    size_t width;
    std::vector<std::string> rows;
};

void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << c.name;
}

class WrapToColumns : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapToColumns, BreaksAtTheLastBlankThatFits) {
    const WrapCase& c = GetParam();
    EXPECT_EQ(wrap_to_columns(c.text, c.width), c.rows);
}

const std::string k80(80, 'x');
const std::string kBlock = "\xE2\x96\x88";
const std::string kNichi = "\xE6\x97\xA5";
const std::string kJapanese =
    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE5\x90\x8D\xE5\x89\x8D";

std::string blocks(int n) {
    std::string s;
    for (int i = 0; i < n; i++) s += kBlock;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WrapToColumns,
    ::testing::Values(
        WrapCase{"Empty", "", 80, {""}}, WrapCase{"Short", "Press ENTER", 80, {"Press ENTER"}},
        WrapCase{"ExactlyEighty", k80, 80, {k80}},
        WrapCase{"EightyThenABlank", k80 + " tail", 80, {k80, "tail"}},
        WrapCase{"BreaksAtLastBlank", "aaa bbb ccc", 7, {"aaa bbb", "ccc"}},
        WrapCase{"BlankJustPastTheEdge", "aaaaaaa bbb", 7, {"aaaaaaa", "bbb"}},
        WrapCase{"EachRowOnItsOwn", "aaa bbbb ccc", 7, {"aaa", "bbbb", "ccc"}},
        WrapCase{"LongWordIsCut", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
        WrapCase{"LongWordAfterAShortOne", "ab cdefghij", 4, {"ab", "cdef", "ghij"}},
        // A character of three bytes takes one column.
        WrapCase{"CountsCharactersNotBytes", blocks(80), 80, {blocks(80)}},
        WrapCase{"CutsBetweenCharacters", blocks(5), 2, {blocks(2), blocks(2), blocks(1)}},
        // Japanese takes two columns a character: "Nihongo no namae".
        WrapCase{
            "WideCharacters",
            kJapanese,
            5,
            {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE8\xAA\x9E\xE3\x81\xAE", "\xE5\x90\x8D\xE5\x89\x8D"}},
        WrapCase{"WideCharacterPastTheEdge",
                 std::string(79, 'x') + kNichi,
                 80,
                 {std::string(79, 'x'), kNichi}},
        WrapCase{"WiderThanTheRow", kNichi + kNichi, 1, {kNichi, kNichi}},
        // e and a combining acute accent: one column.
        WrapCase{"CombiningMark",
                 std::string(79, 'x') + "e\xCC\x81",
                 80,
                 {std::string(79, 'x') + "e\xCC\x81"}},
        WrapCase{"LongPath",
                 "Cannot open \"/home/someone/a rather long folder name/and another one/"
                 "Donkey Kong Country (U) (V1.0) [!].smc\": No such file or directory",
                 80,
                 {"Cannot open \"/home/someone/a rather long folder name/and another one/Donkey "
                  "Kong",
                  "Country (U) (V1.0) [!].smc\": No such file or directory"}}),
    [](const auto& row) { return std::string(row.param.name); });

// A message under a job line keeps its margin on every row after the first.
TEST(HangingRows, RowsAfterTheFirstKeepTheMargin) {
    const std::string line =
        "  Failed: \"Resources/Tilesets/Caves - Purple/0000.PNG\" could not be written (Is a "
        "directory); 0 of 436 images written.";
    EXPECT_EQ(hanging_rows(line, "    "),
              (std::vector<std::string>{"  Failed: \"Resources/Tilesets/Caves - Purple/0000.PNG\" "
                                        "could not be written (Is",
                                        "    a directory); 0 of 436 images written."}));
    EXPECT_EQ(hanging_rows("short", "    "), std::vector<std::string>{"short"});
    EXPECT_EQ(hanging_rows(k80 + " " + k80, "  "),
              (std::vector<std::string>{k80, "  " + std::string(78, 'x'), "  xx"}));
}

// Rows as printed: each ends with a line break, the ones after the first
// behind the indent.
TEST(HangingRows, WrappedTextEndsEveryRow) {
    EXPECT_EQ(wrapped_text(""), "\n");
    EXPECT_EQ(wrapped_text("short", "    "), "short\n");
    EXPECT_EQ(wrapped_text(k80 + " tail", "    "), k80 + "\n    tail\n");
}

// The rules under the headings fill the 80 columns, one character each.
TEST(ConsoleRules, FillEveryColumn) {
    EXPECT_EQ(std::string(kUnderscoreRule.text), std::string(80, '_'));
    EXPECT_EQ(std::string(kDashRule.text), std::string(80, '-'));
}

// Columns are characters, and the end of a text is cut between characters.
TEST(ConsoleColumns, CountsAndCutsWholeCharacters) {
    EXPECT_EQ(console_columns(""), 0u);
    EXPECT_EQ(console_columns("abc"), 3u);
    EXPECT_EQ(console_columns(blocks(80)), 80u);
    EXPECT_EQ(console_columns("\xC3\xA9t\xC3\xA9"), 3u);
    EXPECT_EQ(last_columns("abcdef", 3), "def");
    EXPECT_EQ(last_columns("ab", 5), "ab");
    EXPECT_EQ(last_columns("x" + blocks(3), 2), blocks(2));
    EXPECT_EQ(last_columns("\xC3\xA9t\xC3\xA9", 2), "t\xC3\xA9");
}

// Text from outside is measured as a terminal shows it.
TEST(DisplayColumns, WideCharactersTakeTwoColumnsAndMarksNone) {
    ASSERT_TRUE(kUtf8);
    EXPECT_EQ(display_columns("abc"), 3u);
    EXPECT_EQ(display_columns(blocks(80)), 80u);
    EXPECT_EQ(display_columns(kJapanese), 12u);
    EXPECT_EQ(display_columns("e\xCC\x81"), 1u);
    EXPECT_EQ(last_columns("ab" + kJapanese, 3), "\xE5\x89\x8D");
    EXPECT_EQ(last_columns("ab" + kJapanese, 13), "b" + kJapanese);
}

}  // namespace

namespace {

// A row rewritten in place covers 79 columns whatever its text: a shorter
// one is padded over the longer one before it, a longer one is cut, never
// inside a character, and the cursor never reaches the 80th column.
TEST(RowInPlace, CoversSeventyNineColumns) {
    ASSERT_TRUE(kUtf8);
    const std::string short_row = row_in_place("Re-encoding: 1 of 3 done (2 s)");
    EXPECT_EQ(short_row, "\rRe-encoding: 1 of 3 done (2 s)" + std::string(49, ' '));
    const std::string long_row = row_in_place(std::string(100, 'x'));
    EXPECT_EQ(long_row, "\r" + std::string(79, 'x'));
    // 39 wide characters take 78 columns; the 40th would pass 79.
    std::string wide;
    for (int i = 0; i < 45; ++i) wide += "\xe4\xb8\x80";  // U+4E00, two columns
    std::string expected = "\r";
    for (int i = 0; i < 39; ++i) expected += "\xe4\xb8\x80";
    EXPECT_EQ(row_in_place(wide), expected + " ");
}

}  // namespace
