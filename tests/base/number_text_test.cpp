// Numbers as the console, the page and the record show them.
#include "base/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// Every width of a group, the widest numbers of both signs, and the types
// the callers hand in: image sizes (uint64_t), counts (int and long).
TEST(WithThousands, GroupsTheDigitsByThreesWithCommas) {
    EXPECT_EQ(with_thousands(0), "0");
    EXPECT_EQ(with_thousands(7), "7");
    EXPECT_EQ(with_thousands(999), "999");
    EXPECT_EQ(with_thousands(1000), "1,000");
    EXPECT_EQ(with_thousands(5026L), "5,026");
    EXPECT_EQ(with_thousands(10000), "10,000");
    EXPECT_EQ(with_thousands(999999), "999,999");
    EXPECT_EQ(with_thousands(1000000), "1,000,000");
    EXPECT_EQ(with_thousands(uint64_t{4194816}), "4,194,816");
    EXPECT_EQ(with_thousands(std::numeric_limits<uint64_t>::max()), "18,446,744,073,709,551,615");
    EXPECT_EQ(with_thousands(-1234L), "-1,234");
    EXPECT_EQ(with_thousands(-999), "-999");
    EXPECT_EQ(with_thousands(std::numeric_limits<int64_t>::min()), "-9,223,372,036,854,775,808");
}

// One thing in the singular, every other count (none among them) in the
// plural, given or made with an "s"; the number grouped as with_thousands.
TEST(Counted, PutsTheNumberBeforeTheWordItTakes) {
    const struct {
        long number;
        const char* one;
        const char* many;
        const char* text;
    } cases[] = {
        {0, "file", "", "0 files"},
        {1, "file", "", "1 file"},
        {2, "file", "", "2 files"},
        {1234, "file", "", "1,234 files"},
        {0, "tile set was", "tile sets were", "0 tile sets were"},
        {1, "tile set was", "tile sets were", "1 tile set was"},
        {2, "tile set was", "tile sets were", "2 tile sets were"},
        {1234, "tile sheet in colour", "tile sheets in colour", "1,234 tile sheets in colour"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(counted(c.number, c.one, c.many), c.text) << c.number << " " << c.one;
    }
    EXPECT_EQ(counted(1, "byte"), "1 byte");
    EXPECT_EQ(counted(4194304, "byte"), "4,194,304 bytes");
}

// Offsets and opcodes as the job lines name them, and bytes of a URL.
TEST(HexDigits, UpperCaseAtLeastAsManyDigitsAsAsked) {
    EXPECT_EQ(hex_digits(0), "0");
    EXPECT_EQ(hex_digits(0x389707), "389707");
    EXPECT_EQ(hex_digits(0xF, 2), "0F");
    EXPECT_EQ(hex_digits(0xAB, 2), "AB");
    EXPECT_EQ(hex_digits(0x400000, 2), "400000");
    EXPECT_EQ(hex_digits(0xFFFFFFFFFFFFFFFF), "FFFFFFFFFFFFFFFF");
}

}  // namespace
