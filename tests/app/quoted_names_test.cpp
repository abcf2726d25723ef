// A name in quotes with quote marks of its own: each escaped, in a line, in
// its rows on the console and in the banner, so that where it ends is never
// in doubt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/banner.h"
#include "base/console_rows.h"
#include "base/failure_lines.h"

namespace {

TEST(QuotedNames, QuoteMarksAndBackslashesAreEscaped) {
    const struct {
        const char* name;
        const char* quoted;
    } cases[] = {
        {"plain.smc", "\"plain.smc\""},
        {"my roms/Bob's \"best\" DKC (copy).smc", "\"my roms/Bob's \\\"best\\\" DKC (copy).smc\""},
        {"a\\b\"", "\"a\\\\b\\\"\""},
        {"\"", "\"\\\"\""},
        {"tab\there\"", "\"tab\\there\\\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(in_quotes(c.name), c.quoted) << c.name;
}

TEST(QuotedNames, TheBannerEscapesThemAndCutsOnlyBetweenEscapes) {
    EXPECT_EQ(image_banner_line("my roms/Bob's \"best\" DKC (copy).smc"),
              "Cartridge image: \"my roms/Bob's \\\"best\\\" DKC (copy).smc\"");
    // 131 columns shown; the last 58 start with the second half of an
    // escaped quote mark, so the cut moves on to the next whole one.
    const std::string long_name = std::string(50, 'a') + std::string(40, '"') + "b";
    std::string shown_end;
    for (int i = 0; i < 28; ++i) shown_end += "\\\"";
    EXPECT_EQ(image_banner_line(long_name), "Cartridge image: \"..." + shown_end + "b\"");
}

TEST(QuotedNames, RowsKeepAQuotedNameWholeAcrossItsEscapedQuotes) {
    const std::string line = "Cannot open " + in_quotes("my roms/Bob's \"best\" DKC (copy).smc") +
                             ": No such file or directory, so nothing was read from it.";
    const std::vector<std::string> expected = {
        "Cannot open \"my roms/Bob's \\\"best\\\" DKC (copy).smc\": No such file or directory,",
        "  so nothing was read from it."};
    EXPECT_EQ(rows_with_whole_quotes(line, "  "), expected);
    // A name too long for a row is cut at its start, never inside an escape:
    // the last 71 of its 91 columns start with the second half of one.
    const std::string name = std::string(10, 'x') + std::string(40, '"') + "y";
    const std::vector<std::string> rows =
        rows_with_whole_quotes("Cannot open " + in_quotes(name) + ": gone", "  ");
    std::string kept;
    for (int i = 0; i < 35; ++i) kept += "\\\"";
    EXPECT_EQ(rows, (std::vector<std::string>{"Cannot open", "  \"..." + kept + "y\":", "  gone"}));
}

}  // namespace
