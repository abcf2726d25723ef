// The colour forms read back as editors save them: GIMP and JASC text, and
// Adobe Color Tables in both sizes, with the files each refuses.
#include "insert/palette_forms.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using Rgb = std::array<int, 3>;

// Table-driven checks of three palette readers: each row holds an input with either the colours it
// must give or the exact message it must be refused with. An empty problem string marks a row that
// must be read, and both tests branch on it. Results pass through rgb_of, which turns a list into
// plain int triples that gtest can compare and print as numbers. Text rows spell out their whole
// input, while colour-table rows share a generated 256-entry table and differ mainly in the bytes
// after it.
std::vector<Rgb> rgb_of(const ColourList& list) {
    std::vector<Rgb> rgb;
    for (const Colour& c : list.colours) rgb.push_back({c.red, c.green, c.blue});
    return rgb;
}

enum class Text { Gimp, Jasc };

// Rows are filled by position, so a new or moved field means changing each row of kTextCases.
struct TextCase {
    const char* name;
    Text form;
    std::string text;
    std::vector<Rgb> colours;  // when read
    // Compared in full, so rewording a reader's message breaks these rows. Empty means the text
    // must be read.
    std::string problem;       // when refused
};

const TextCase kTextCases[] = {
    {"gimp_header_only", Text::Gimp, "GIMP Palette\n", {}, ""},
    {"gimp_as_gfxrip_writes",
     Text::Gimp,
     "GIMP Palette\nName: Jungles\nColumns: 16\n#\n  0   0   0\tsub-palette 0 colour 0\n"
     "248 128   8\tsub-palette 0 colour 1\n",
     {{0, 0, 0}, {248, 128, 8}},
     ""},
    {"gimp_crlf_names_blank_lines_comments",
     Text::Gimp,
     "GIMP Palette\r\nName: x\r\n\r\n# a comment\r\n1 2 3 Dark red\r\n\r\n\t4\t5\t6\r\n255 255 255",
     {{1, 2, 3}, {4, 5, 6}, {255, 255, 255}},
     ""},
    {"gimp_columns_after_colours",
     Text::Gimp,
     "GIMP Palette\n7 8 9\nColumns: 4\n",
     {{7, 8, 9}},
     ""},
    {"gimp_wrong_header",
     Text::Gimp,
     "GIMP palette\n1 2 3\n",
     {},
     "does not start with \"GIMP Palette\""},
    {"gimp_empty", Text::Gimp, "", {}, "does not start with \"GIMP Palette\""},
    {"gimp_two_channels",
     Text::Gimp,
     "GIMP Palette\nName: x\n1 2\n",
     {},
     "line 3 is not a colour (\"R G B\", each 0 to 255)"},
    {"gimp_256",
     Text::Gimp,
     "GIMP Palette\n1 2 3\n0 256 0\n",
     {},
     "line 3 is not a colour (\"R G B\", each 0 to 255)"},
    {"gimp_1000",
     Text::Gimp,
     "GIMP Palette\n1000 0 0\n",
     {},
     "line 2 is not a colour (\"R G B\", each 0 to 255)"},
    {"gimp_negative",
     Text::Gimp,
     "GIMP Palette\n-1 0 0\n",
     {},
     "line 2 is not a colour (\"R G B\", each 0 to 255)"},
    {"gimp_name_without_blank",
     Text::Gimp,
     "GIMP Palette\n1 2 3red\n",
     {},
     "line 2 is not a colour (\"R G B\", each 0 to 255)"},
    {"gimp_commas",
     Text::Gimp,
     "GIMP Palette\n1,2,3\n",
     {},
     "line 2 is not a colour (\"R G B\", each 0 to 255)"},

    {"jasc_as_gfxrip_writes",
     Text::Jasc,
     "JASC-PAL\r\n0100\r\n2\r\n0 0 0\r\n248 128 8\r\n",
     {{0, 0, 0}, {248, 128, 8}},
     ""},
    {"jasc_lf_no_final_newline", Text::Jasc, "JASC-PAL\n0100\n1\n255 0 7", {{255, 0, 7}}, ""},
    {"jasc_trailing_blanks", Text::Jasc, "JASC-PAL\n0100\n1\n1 2 3  \n", {{1, 2, 3}}, ""},
    {"jasc_none", Text::Jasc, "JASC-PAL\n0100\n0\n", {}, ""},
    {"jasc_count_too_high",
     Text::Jasc,
     "JASC-PAL\n0100\n3\n1 2 3\n4 5 6\n",
     {},
     "says 3 colours but holds 2"},
    {"jasc_count_too_low",
     Text::Jasc,
     "JASC-PAL\n0100\n1\n1 2 3\n4 5 6\n",
     {},
     "says 1 colours but holds 2"},
    {"jasc_wrong_version",
     Text::Jasc,
     "JASC-PAL\n0101\n1\n1 2 3\n",
     {},
     "does not start with \"JASC-PAL\" and \"0100\""},
    {"jasc_wrong_magic",
     Text::Jasc,
     "GIMP Palette\n0100\n1\n1 2 3\n",
     {},
     "does not start with \"JASC-PAL\" and \"0100\""},
    {"jasc_two_lines",
     Text::Jasc,
     "JASC-PAL\n0100\n",
     {},
     "does not start with \"JASC-PAL\" and \"0100\""},
    {"jasc_count_not_a_number",
     Text::Jasc,
     "JASC-PAL\n0100\n-1\n",
     {},
     "line 3 is not a count of colours"},
    {"jasc_count_too_long",
     Text::Jasc,
     "JASC-PAL\n0100\n00001\n1 2 3\n",
     {},
     "line 3 is not a count of colours"},
    {"jasc_colour_name",
     Text::Jasc,
     "JASC-PAL\n0100\n1\n1 2 3 red\n",
     {},
     "line 4 is not a colour (\"R G B\", each 0 to 255)"},
    {"jasc_blank_line_between",
     Text::Jasc,
     "JASC-PAL\n0100\n2\n1 2 3\n\n4 5 6\n",
     {},
     "line 5 is not a colour (\"R G B\", each 0 to 255)"},
    {"jasc_300",
     Text::Jasc,
     "JASC-PAL\n0100\n1\n300 2 3\n",
     {},
     "line 4 is not a colour (\"R G B\", each 0 to 255)"},
};

// gtest finds this by argument-dependent lookup, so it must stay in the same namespace as
// TextCase. A failure then shows the row's name instead of a dump of the struct.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class TextPaletteTest : public testing::TestWithParam<TextCase> {};

TEST_P(TextPaletteTest, ReadsOrRefuses) {
    const TextCase& c = GetParam();
    // Anything but Gimp goes to the JASC reader, so a third Text value needs its own branch here.
    const ColourList list =
        c.form == Text::Gimp ? read_gimp_palette(c.text) : read_jasc_palette(c.text);
    EXPECT_EQ(list.problem, c.problem);
    // For a refused row only the message is checked; whatever colours the list holds are not
    // looked at.
    if (c.problem.empty()) {
        EXPECT_EQ(rgb_of(list), c.colours);
    }
}

INSTANTIATE_TEST_SUITE_P(PaletteForms, TextPaletteTest, testing::ValuesIn(kTextCases),
                         [](const testing::TestParamInfo<TextCase>& param_info) {
                             // gtest needs these names to be unique within the suite and made of
                             // letters, digits and underscores.
                             return std::string(param_info.param.name);
                         });

// 256 entries, entry k (k, 255 - k, k ^ 0x55), then the tail as given.
std::vector<uint8_t> colour_table(std::vector<uint8_t> tail) {
    std::vector<uint8_t> act;
    for (int k = 0; k < 256; ++k) {
        // The three channels differ from each other in every entry, and no two entries are alike,
        // so swapped channels or a list one entry off show up. Entry 127 is (127, 128, 0x2A), the
        // last colour expected by count_128.
        act.insert(act.end(), {static_cast<uint8_t>(k), static_cast<uint8_t>(255 - k),
                               static_cast<uint8_t>(k ^ 0x55)});
    }
    // An empty tail leaves the bare 768 bytes; four bytes make 772, the other accepted size.
    act.insert(act.end(), tail.begin(), tail.end());
    return act;
}

struct ActCase {
    const char* name;
    std::vector<uint8_t> act;
    size_t colours;       // when read: how many
    Rgb last;             // and the last of them
    std::string problem;  // when refused
};

// In a four-byte tail the first two bytes are the count, high byte first. For 0x00, 0x01 that is
// 1; read the other way round it would be 256, also an accepted count, so only the number of
// colours gives the mistake away.
const ActCase kActCases[] = {
    {"photoshop_768", colour_table({}), 256, {255, 0, 0xAA}, ""},
    {"count_128", colour_table({0x00, 0x80, 0xFF, 0xFF}), 128, {127, 128, 0x2A}, ""},
    {"count_is_big_endian", colour_table({0x00, 0x01, 0x00, 0x00}), 1, {0, 255, 0x55}, ""},
    {"count_256", colour_table({0x01, 0x00, 0xFF, 0xFF}), 256, {255, 0, 0xAA}, ""},
    {"count_257", colour_table({0x01, 0x01, 0xFF, 0xFF}), 0, {}, "a count of 257 colours"},
    {"count_0", colour_table({0x00, 0x00, 0xFF, 0xFF}), 0, {}, "a count of 0 colours"},
    {"empty", {}, 0, {}, "0 bytes, not 768 or 772"},
    {"767", std::vector<uint8_t>(767, 0), 0, {}, "767 bytes, not 768 or 772"},
    {"769", colour_table({0x00}), 0, {}, "769 bytes, not 768 or 772"},
    // A reader may stop a byte past the largest table: the size is not given.
    {"773",
     colour_table({0x00, 0x80, 0xFF, 0xFF, 0x00}),
     0,
     {},
     "more than 772 bytes, not 768 or 772"},
};

void PrintTo(const ActCase& c, std::ostream* os) {
    *os << c.name;
}

class ColourTableTest : public testing::TestWithParam<ActCase> {};

TEST_P(ColourTableTest, ReadsOrRefuses) {
    const ActCase& c = GetParam();
    const ColourList list = read_adobe_colour_table(c.act);
    EXPECT_EQ(list.problem, c.problem);
    // Refused rows carry placeholder values for colours and last, which must not be compared.
    if (!c.problem.empty()) return;
    // Fatal on purpose: front() and back() below are undefined on an empty list, and each row that
    // gets here expects at least one colour.
    ASSERT_EQ(list.colours.size(), c.colours);
    // Entry 0 of the generated table; with a count of 1 it is also the last.
    EXPECT_EQ(rgb_of(list).front(), (Rgb{0, 255, 0x55}));
    EXPECT_EQ(rgb_of(list).back(), c.last);
}

INSTANTIATE_TEST_SUITE_P(PaletteForms, ColourTableTest, testing::ValuesIn(kActCases),
                         [](const testing::TestParamInfo<ActCase>& param_info) {
                             // Several rows are named by a bare size, such as 767, which the
                             // prefix turns into act_767.
                             return "act_" + std::string(param_info.param.name);
                         });

}  // namespace
