// Test format "outside_table" (routine: outside_table.s). Short codes name
// the bytes of a dictionary kept outside the stream, at $FFF0-$FFFF of the
// stream's own bank: the routine's data bank is the stream's and nothing
// changes it, so that is the one place every stream reaches alike. Tokens,
// led by a control byte c:
//   $00       end
//   000nnnnn  literal: n bytes follow
//   001nnnnn  copy: a word w follows (low byte first); n+3 bytes of earlier
//             output from 65535 - w bytes back
//   01nnnnnn  byte run: one byte follows, written n+2 times
//   1rrrkkkk  dictionary[k], r+1 times
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "format_decoding.h"
#include "test_formats.h"

// The bytes graphics hold most, zero and $FF first.
inline constexpr std::array<uint8_t, 16> kOutsideDictionary = {
    0x00, 0xFF, 0x3C, 0x0C, 0x0E, 0x77, 0x7E, 0x08, 0x33, 0xCC, 0xEE, 0xBB, 0x66, 0x0F, 0x55, 0xAA};

// The dictionary and where a stream at stream_offset finds it.
FormatOutside outside_table_dictionary(uint32_t stream_offset);

// Greedy: the token that saves the most bytes.
std::vector<uint8_t> outside_table_compress(const std::vector<uint8_t>& raw);

// Reads the dictionary from the image, where the format says it is.
FormatDecoding outside_table_decode(const std::vector<uint8_t>& image, uint32_t offset,
                                    size_t size_limit);
