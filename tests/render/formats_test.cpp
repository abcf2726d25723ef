// Decoding of colour words, plane bytes and map words, from the bytes as
// they lie in the files.
#include "render/formats.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

enum class Field { ColourWord, PlaneRow, MapWord };

struct DecodeCase {
    const char* name;
    Field field;
    std::vector<uint8_t> bytes;  // as stored in the file, low byte first
    std::vector<int> expected;   // r,g,b | eight indices | tile,pal,priority,flip
};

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
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, GivesTheFields) {
    const DecodeCase& c = GetParam();
    std::vector<int> got;
    switch (c.field) {
        case Field::ColourWord: {
            const Colour colour = decode_colour(read_word(c.bytes.data()));
            got = {colour.red, colour.green, colour.blue};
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
            break;
        }
    }
    EXPECT_EQ(got, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Formats, DecodeTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DecodeCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

}  // namespace
