// Rows of at most 80 columns out of text of any length.
#include "app/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct WrapCase {
    const char* name;
    std::string text;
    // Counted in characters, not bytes.
    size_t width;
    std::vector<std::string> rows;
};

void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << c.name;
}

class WrapToColumns : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapToColumns, BreaksAtTheLastBlankThatFits) {
    const WrapCase& c = GetParam();
    // Compares the number of rows as well as their text. Empty text still gives one empty row.
    EXPECT_EQ(wrap_to_columns(c.text, c.width), c.rows);
}

const std::string k80(80, 'x');
// One character, U+2588, written as its three UTF-8 bytes. blocks(80) is therefore 240 bytes long
// and must still fit one row of 80.
const std::string kBlock = "\xE2\x96\x88";

std::string blocks(int n) {
    std::string s;
    for (int i = 0; i < n; i++) s += kBlock;
    return s;
}

// The blank at a break belongs to neither row. At width 7 "aaa bbb ccc" fills its first row with
// "aaa bbb", as the blank after it may lie just past the edge. "aaa bbbb" needs 8 columns, so that
// text breaks after "aaa". A word longer than the width is cut, but only after the row before it
// has ended at its blank.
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
        WrapCase{"LongPath",
                 "Cannot open \"/home/someone/a rather long folder name/and another one/"
                 "Donkey Kong Country (U) (V1.0) [!].smc\": No such file or directory",
                 80,
                 {"Cannot open \"/home/someone/a rather long folder name/and another one/Donkey "
                  "Kong",
                  "Country (U) (V1.0) [!].smc\": No such file or directory"}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
