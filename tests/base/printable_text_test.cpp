// Text from outside shown on the console: every control character and stray
// byte escaped, everything else as it was.
#include "base/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Printable, EscapesWhatCouldDriveATerminal) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"Donkey Kong Country (U) (V1.0) [!].smc", "Donkey Kong Country (U) (V1.0) [!].smc"},
        // The title and clear-screen sequences of the file name.
        {"evil\x1b]0;PWNED\a\x1b[2J.smc", "evil\\e]0;PWNED\\a\\e[2J.smc"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\b\t\n\v\f\r", "\\b\\t\\n\\v\\f\\r"},
        {"\x01\x1f\x7f", "\\x01\\x1f\\x7f"},
        {"C:\\dir", "C:\\\\dir"},
        // UTF-8 stays, the C1 controls (U+0080 to U+009F) do not.
        {"\xC3\xA9t\xC3\xA9 \xE2\x96\x88 \xF0\x9F\x8E\xAE",
         "\xC3\xA9t\xC3\xA9 \xE2\x96\x88 \xF0\x9F\x8E\xAE"},
        {"\xC2\x9B"
         "2J \xC2\x80 \xC2\xA0",
         "\\u009b2J \\u0080 \xC2\xA0"},
        // Shown raw, this name looks like "imagepng.smc"; then the first and
        // last of each range of invisible controls.
        {"image\xE2\x80\xAE"
         "cms.gnp",
         "image\\u202ecms.gnp"},
        {"\xE2\x80\x8B\xE2\x80\x8F\xE2\x80\xAA\xE2\x81\xA6\xE2\x81\xA9",
         "\\u200b\\u200f\\u202a\\u2066\\u2069"},
        // Their neighbours are ordinary text: U+200A, U+2010, U+2029, U+202F,
        // U+2065, U+206A.
        {"\xE2\x80\x8A\xE2\x80\x90\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA",
         "\xE2\x80\x8A\xE2\x80\x90\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA"},
        // Bytes that are not UTF-8: alone, cut short, overlong, a surrogate,
        // past U+10FFFF.
        {"\x9B"
         "2J",
         "\\x9b2J"},
        {"\xFF\xFE", "\\xff\\xfe"},
        {"ab\xE2\x96", "ab\\xe2\\x96"},
        {"\xC0\xAF", "\\xc0\\xaf"},
        {"\xE0\x80\xAF", "\\xe0\\x80\\xaf"},
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"},
        {"\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.shown;
}

}  // namespace
