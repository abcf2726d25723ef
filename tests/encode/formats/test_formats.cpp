/*
 * Ties each format's name to its routine file, compressor and decoder, so that callers can work
 * through the formats by pointer without knowing any of them. Lookup by name and the placing of
 * outside bytes both go through these rows. A new format needs only a row here and its include, as
 * the count follows the array.
 */
#include "test_formats.h"

#include <algorithm>
#include <cstring>

#include "command_bits.h"
#include "encode/second_format.h"
#include "flag_bits.h"
#include "long_form.h"
#include "nibbles.h"
#include "outside_table.h"
#include "standin_model.h"

// Rows are filled by position and must follow TestFormat's field order. The header's extern
// declaration, included above, is what lets other files link to this const array.
const TestFormat kTestFormats[] = {
    {"standin", "the stand-in image's own", GFXRIP_ROUTINE_BIN, standin_format_compress,
     standin_format_decode, false, nullptr},
    {"second", "other lengths, a distance high byte first, a zero fill", GFXRIP_SECOND_ROUTINE_BIN,
     second_format_compress, second_format_decode, false, nullptr},
    {"command_bits", "kind in a command byte's top bits; a one-byte distance",
     GFXRIP_COMMAND_BITS_BIN, command_bits_compress, command_bits_decode, false, nullptr},
    {"flag_bits", "LZSS: a flag byte for eight tokens, held in a cell between passes",
     GFXRIP_FLAG_BITS_BIN, flag_bits_compress, flag_bits_decode, false, nullptr},
    {"long_form",
     "two-byte lengths, copies from an absolute place, backwards, rising fills; optimal parse",
     GFXRIP_LONG_FORM_BIN, long_form_compress, long_form_decode, true, nullptr},
    {"nibbles", "half-byte tokens, a half byte held in a cell; a table at the stream's head",
     GFXRIP_NIBBLES_BIN, nibbles_compress, nibbles_decode, false, nullptr},
    {"outside_table", "short codes name a dictionary outside the stream, at $FFF0 of its bank",
     GFXRIP_OUTSIDE_TABLE_BIN, outside_table_compress, outside_table_decode, false,
     outside_table_dictionary},
};
// The size has to be worked out here, where the array's bound is known; the header declares it
// without one.
const size_t kTestFormatCount = sizeof kTestFormats / sizeof kTestFormats[0];

void place_outside(const TestFormat& format, std::vector<uint8_t>& image, uint32_t stream_offset) {
    if (format.outside == nullptr) return;
    const FormatOutside outside = format.outside(stream_offset);
    // The copy overwrites and does not grow the image, which must already reach past the last
    // byte: for a stream at 0x012345 that takes at least 0x020000 bytes.
    std::copy(outside.bytes.begin(), outside.bytes.end(), image.begin() + outside.offset);
}

const TestFormat* test_format(const char* name) {
    // The match is exact, case included. The result points into the static table, so the caller
    // does not free it.
    for (size_t k = 0; k < kTestFormatCount; k++)
        if (std::strcmp(kTestFormats[k].name, name) == 0) return &kTestFormats[k];
    return nullptr;
}
