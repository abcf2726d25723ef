// Test format "command_bits" (routine: command_bits.s). Each token is led
// by a command byte, its kind in the top three bits and a length n in the
// low five:
//   000nnnnn  literal: n+1 bytes follow
//   001nnnnn  byte run: one byte follows, written n+3 times
//   010nnnnn  near copy: a byte f follows; n+3 bytes from 256-f bytes back
//   011nnnnn  far copy: a word w follows (low byte first); n+3 bytes from
//             65536-w bytes back
//   100nnnnn  zero fill: n+1 zeros
//   101nnnnn  word run: two bytes follow, written as a pair n+2 times
//   110nnnnn  $FF fill: n+1 bytes of $FF
//   111nnnnn  end
#pragma once

#include <cstdint>
#include <vector>

#include "format_decoding.h"

// Greedy: at each position the token that saves the most bytes.
std::vector<uint8_t> command_bits_compress(const std::vector<uint8_t>& raw);

// The format read as stated above, for the stream at offset of image.
FormatDecoding command_bits_decode(const std::vector<uint8_t>& image, uint32_t offset,
                                   size_t size_limit);
