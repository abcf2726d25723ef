// Decoding of colour words, plane bytes and map words, from the bytes as
// they lie in the files, and the way back of each to those bytes.
#include "render/formats.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// Checks the conversions between stored bytes and colour words, plane rows and map words in both
// directions. One table of cases drives a parameterised test: the field kind picks the decoder,
// the result is flattened to a list of ints for one shared comparison, and colour and map words
// are also encoded back to bytes. Colour encoding then has its own tests, from chosen values to a
// sweep of every channel value and every 16-bit word. Plane rows are encoded inside a whole tile,
// so that stray writes show as well.
enum class Field { ColourWord, PlaneRow, MapWord };

struct DecodeCase {
    const char* name;
    Field field;
    std::vector<uint8_t> bytes;  // as stored in the file, low byte first
    std::vector<int> expected;   // r,g,b | eight indices | tile,pal,priority,flip
};

// In map_9C23 the bytes 23 9C are read low byte first as 0x9C23: the low ten bits give tile 35,
// bits 10 to 12 palette 7, bit 13 priority 0 and the top two bits flip 2. In planes_weights_1_2_4
// the second pixel is bit 6 of each byte, set only in 0x55, whose weight is 4.
const DecodeCase kCases[] = {
    {"colour_001F_is_red", Field::ColourWord, {0x1F, 0x00}, {248, 0, 0}},
    {"colour_7FFF_is_white", Field::ColourWord, {0xFF, 0x7F}, {248, 248, 248}},
    {"colour_FFFF_ignores_bit15", Field::ColourWord, {0xFF, 0xFF}, {248, 248, 248}},
    {"colour_0421_is_one_step_each", Field::ColourWord, {0x21, 0x04}, {8, 8, 8}},
    {"colour_8000_is_black", Field::ColourWord, {0x00, 0x80}, {0, 0, 0}},
    {"colour_7C00_is_blue", Field::ColourWord, {0x00, 0x7C}, {0, 0, 248}},
    {"colour_03E0_is_green", Field::ColourWord, {0xE0, 0x03}, {0, 248, 0}},
    {"planes_msb_is_leftmost", Field::PlaneRow, {0x80, 0x00, 0x00, 0x01}, {1, 0, 0, 0, 0, 0, 0, 8}},
    {"planes_all_set", Field::PlaneRow, {0xFF, 0xFF, 0xFF, 0xFF}, {15, 15, 15, 15, 15, 15, 15, 15}},
    {"planes_weights_1_2_4", Field::PlaneRow, {0x0F, 0x33, 0x55, 0x00}, {0, 4, 2, 6, 1, 5, 3, 7}},
    {"map_4005_h_flip", Field::MapWord, {0x05, 0x40}, {5, 0, 0, 1}},
    {"map_9C23_v_flip_pal7", Field::MapWord, {0x23, 0x9C}, {35, 7, 0, 2}},
    {"map_C000_both_flips", Field::MapWord, {0x00, 0xC0}, {0, 0, 0, 3}},
    {"map_03FF_last_tile", Field::MapWord, {0xFF, 0x03}, {1023, 0, 0, 0}},
    {"map_2000_priority_only", Field::MapWord, {0x00, 0x20}, {0, 0, 1, 0}},
    {"map_1C00_pal7_only", Field::MapWord, {0x00, 0x1C}, {0, 7, 0, 0}},
    {"map_FFFF_every_field", Field::MapWord, {0xFF, 0xFF}, {1023, 7, 1, 3}},
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of DecodeCase;
// without it a failing case prints as raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, GivesTheFields) {
    const DecodeCase& c = GetParam();
    std::vector<int> got;
    switch (c.field) {
        // The braces are needed: each case has its own initialised locals, which a jump to a later
        // case may not cross.
        case Field::ColourWord: {
            const Colour colour = decode_colour(read_word(c.bytes.data()));
            got = {colour.red, colour.green, colour.blue};
            // The way back gives the stored bytes, bit 15 aside.
            uint8_t back[2];
            write_word(back, encode_colour(colour));
            EXPECT_EQ(back[0], c.bytes[0]);
            // The stored bytes FF FF, for example, come back as FF 7F.
            EXPECT_EQ(back[1], c.bytes[1] & 0x7F);
            break;
        }
        case Field::PlaneRow: {
            uint8_t indices[8];
            decode_plane_row(c.bytes.data(), indices);
            got.assign(indices, indices + 8);
            break;
        }
        case Field::MapWord: {
            const MapWord word = decode_map_word(read_word(c.bytes.data()));
            got = {word.tilenumber, word.tilepallete, word.priority ? 1 : 0, word.flip};
            // Every bit of a map word means something: the way back gives
            // the stored bytes.
            uint8_t back[2];
            write_word(back, encode_map_word(word));
            EXPECT_EQ(std::vector<uint8_t>(back, back + 2), c.bytes);
            break;
        }
    }
    EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Formats, DecodeTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DecodeCase>& param_info) {
                             // The name becomes part of the test's name, so each must be unique
                             // and hold only letters, digits and underscores.
                             return std::string(param_info.param.name);
                         });

struct EncodeColourCase {
    uint8_t red, green, blue;
    uint16_t word;
    bool fits;  // no bits lost
};

// Each channel to the nearest multiple of 8 (a tie rounds up), 248 the top.
const EncodeColourCase kEncodeColourCases[] = {
    {0, 0, 0, 0x0000, true},        {248, 248, 248, 0x7FFF, true}, {255, 255, 255, 0x7FFF, false},
    {248, 0, 0, 0x001F, true},      {0, 248, 0, 0x03E0, true},     {0, 0, 248, 0x7C00, true},
    {8, 16, 24, 0x0C41, true},      {3, 4, 250, 0x7C20, false},    {11, 12, 13, 0x0841, false},
    {243, 244, 247, 0x7FFE, false}, {252, 1, 7, 0x041F, false},    {0, 0, 4, 0x0400, false},
};

TEST(Formats, EncodeColourGivesTheNearestWord) {
    for (const EncodeColourCase& c : kEncodeColourCases) {
        const Colour colour{c.red, c.green, c.blue};
        // The unary plus promotes each uint8_t to int, which prints as a number instead of a
        // character.
        EXPECT_EQ(encode_colour(colour), c.word) << +c.red << " " << +c.green << " " << +c.blue;
        EXPECT_EQ(colour_fits_15_bits(colour), c.fits)
            << +c.red << " " << +c.green << " " << +c.blue;
    }
}

TEST(Formats, EncodeColourIsNearestForEveryChannelValue) {
    for (int v = 0; v < 256; ++v) {
        // Green and blue are 0, so the whole word is red's five-bit value.
        const int c = encode_colour(Colour{static_cast<uint8_t>(v), 0, 0});
        // Values near the top must stop at 31: 255 rounded to the nearest multiple of 8 would be
        // 256, step 32, which spills into green's bits.
        ASSERT_LT(c, 32) << v;
        for (int other = 0; other < 32; ++other) {
            // Ties pass either way here: 4 is equally far from 0 and 8. The table above fixes that
            // they round up.
            EXPECT_LE(std::abs(8 * c - v), std::abs(8 * other - v)) << v << " went to " << c;
        }
    }
}

TEST(Formats, EveryWordComesBackExact) {
    // The counter is an int because a uint16_t would wrap to 0 before reaching 0x10000 and loop
    // forever.
    for (int word = 0; word < 0x10000; ++word) {
        const Colour colour = decode_colour(static_cast<uint16_t>(word));
        ASSERT_EQ(encode_colour(colour), word & 0x7FFF) << word;
        ASSERT_TRUE(colour_fits_15_bits(colour)) << word;
    }
}

struct EncodeRowCase {
    const char* name;
    std::vector<uint8_t> indices;
    int row;
    std::vector<std::pair<int, uint8_t>> written;  // tile byte, value
};

// Row r lies at tile bytes 2r, 2r+1, 16+2r and 17+2r, for plane weights 1, 2, 4 and 8; row 3 is
// thus bytes 6, 7, 22 and 23.
const EncodeRowCase kEncodeRowCases[] = {
    {"msb_is_leftmost_row_0",
     {1, 0, 0, 0, 0, 0, 0, 8},
     0,
     {{0, 0x80}, {1, 0x00}, {16, 0x00}, {17, 0x01}}},
    {"weights_1_2_4_row_3",
     {0, 4, 2, 6, 1, 5, 3, 7},
     3,
     {{6, 0x0F}, {7, 0x33}, {22, 0x55}, {23, 0x00}}},
    {"all_15_row_7",
     {15, 15, 15, 15, 15, 15, 15, 15},
     7,
     {{14, 0xFF}, {15, 0xFF}, {30, 0xFF}, {31, 0xFF}}},
    {"all_0_row_5", {0, 0, 0, 0, 0, 0, 0, 0}, 5, {{10, 0x00}, {11, 0x00}, {26, 0x00}, {27, 0x00}}},
    {"eight_to_fifteen_row_1",
     {8, 9, 10, 11, 12, 13, 14, 15},
     1,
     {{2, 0x55}, {3, 0x33}, {18, 0x0F}, {19, 0xFF}}},
};

TEST(Formats, EncodeTileRowWritesItsFourPlaneBytesAlone) {
    for (const EncodeRowCase& c : kEncodeRowCases) {
        // The filler is neither 0x00 nor 0xFF, so a write outside the row shows, and so does a
        // zero byte that was left unwritten.
        std::vector<uint8_t> tile(kTileBytes, 0xA5);
        encode_tile_row(c.indices.data(), c.row, tile.data());
        std::vector<uint8_t> expected(kTileBytes, 0xA5);
        for (const auto& [at, value] : c.written) expected[static_cast<size_t>(at)] = value;
        EXPECT_EQ(tile, expected) << c.name;
        uint8_t back[8];
        decode_tile_row(tile.data(), c.row, back);
        EXPECT_EQ(std::vector<uint8_t>(back, back + 8), c.indices) << c.name;
    }
}

}  // namespace
