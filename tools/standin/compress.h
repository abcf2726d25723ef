// Compressor for the format that tools/routine/decompress.s unpacks.
//
// Tokens, each led by a control byte c (n is 1-63):
//   $00        end of data
//   n          literal: n bytes follow
//   $40 | n    byte run: one byte follows, repeated n times
//   $80 | n    word run: two bytes follow (low, high), repeated n times
//   $C0 | n    copy of 2n bytes of earlier output; two bytes follow, the
//              distance back negated, 16 bits, low byte first
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct TokenCounts {
    size_t literal = 0;
    size_t byte_run = 0;
    size_t word_run = 0;
    size_t copy = 0;
};

// Encodes raw (at most 65535 bytes) and adds the tokens used to counts.
std::vector<uint8_t> compress(const std::vector<uint8_t>& raw, TokenCounts& counts);
