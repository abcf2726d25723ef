// Test format "flag_bits" (routine: flag_bits.s), after LZSS. A flag byte
// leads each group of eight tokens, its top bit for the first:
//   bit 0  literal: one byte
//   bit 1  copy: a word w, low byte first; (w >> 12) + 3 bytes of earlier
//          output from 4096 - (w & $FFF) bytes back; w = 0 is the end
// The bits of a group left over after the end are zero.
#pragma once

#include <cstdint>
#include <vector>

#include "format_decoding.h"

// Greedy: the longest copy of three bytes or more, else a literal.
std::vector<uint8_t> flag_bits_compress(const std::vector<uint8_t>& raw);

FormatDecoding flag_bits_decode(const std::vector<uint8_t>& image, uint32_t offset,
                                size_t size_limit);
