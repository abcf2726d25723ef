// What a token led by each first byte does, learnt by running the routine:
// how many bytes it reads and writes, and where each byte it writes comes
// from (a byte of the token, a constant, or earlier output at a position
// the token's bytes choose). Nothing here knows a format; a role is a
// guess that the search proves by running every token it keeps.
#pragma once

#include <cstdint>
#include <vector>

#include "encode/search_space.h"
#include "encode/stream_trace.h"

// Where output byte j of a token comes from.
enum class Source : uint8_t { TokenByte, Constant, EarlierOutput };

struct ByteSource {
    Source kind = Source::Constant;
    uint16_t value = 0;  // the token byte's index after the first, or the constant
};

// One length of a token: the value of its length byte (when it has one),
// the output bytes it makes and the bytes after the first it reads.
struct TokenShape {
    uint8_t length_value = 0;
    uint32_t out = 0;
    uint32_t tail = 0;
};

struct TokenRole {
    enum Kind : uint8_t { Unusable, Token, End } kind = Unusable;
    uint8_t first = 0;
    int length_index = -1;            // token byte that sets the length, if any
    std::vector<TokenShape> shapes;   // one, or one a length value
    std::vector<ByteSource> sources;  // by output position, for the longest shape
    std::vector<uint8_t> tail;        // the bytes after the first, as learnt
    // The first earlier-output position read: the output position (when
    // relative) plus base plus the sum of coefficient * token byte.
    bool relative = true;
    uint32_t base = 0;
    std::vector<std::pair<uint16_t, uint32_t>> terms;  // (token byte index, coefficient)
};

// Learns the role of every first byte at the given token starts of the
// image's own stream (two or more, apart from each other).
std::vector<TokenRole> learn_token_roles(SearchSpace& space, const std::vector<TokenStart>& at);

// Token bytes after the first that make the first earlier-output read land
// on source, for a token at output o; false when no bytes can.
bool solve_source(const TokenRole& role, uint32_t o, uint32_t source, std::vector<uint8_t>& tail);
