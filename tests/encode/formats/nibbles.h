// Test format "nibbles" (routine: nibbles.s): half bytes, the high half of
// each byte first, after a table at the stream's head: a count byte (at
// most 12), then that many bytes. Tokens, led by a half byte c:
//   0-B        the byte table[c] (the stream's byte 1 + c)
//   C h l      the byte h << 4 | l
//   D n v      table[v], n+2 times
//   E n a b c  n+3 bytes of earlier output from 4096 - (a<<8 | b<<4 | c) back
//   F          end; the last byte's low half is zero when F is its high one
#pragma once

#include <cstdint>
#include <vector>

#include "format_decoding.h"

// Greedy, with the most frequent bytes in the table.
std::vector<uint8_t> nibbles_compress(const std::vector<uint8_t>& raw);

FormatDecoding nibbles_decode(const std::vector<uint8_t>& image, uint32_t offset,
                              size_t size_limit);
