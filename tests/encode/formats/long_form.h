// Test format "long_form" (routine: long_form.s). A command byte c, its
// kind in the top three bits and a length n in the low five; for a fill or
// a copy n = 0 is the long form, whose length is a word (low byte first)
// after the token's operand:
//   $00       end
//   000nnnnn  literal: n bytes follow
//   001nnnnn  fill: a byte v follows, written n times
//   010nnnnn  rising fill: a byte v follows; v, v+1, v+2 ... wrapping at $FF
//   011nnnnn  copy: a word p follows, an output position; the bytes from p up
//   100nnnnn  backward copy: a word p follows; the bytes from p down
//   $A0-$FF   end as well
// A copy reads only output already made. The sizes: a literal 1 + n, a fill
// 2 (4 long), a copy 3 (5 long), the end 1.
#pragma once

#include <cstdint>
#include <vector>

#include "format_decoding.h"

// Optimal: the shortest stream the format allows, found as a shortest path
// over output positions. Every token length of every kind is an edge; a
// copy's source is looked for among the earlier places that share three
// bytes, as deep as kLongFormSearchDepth of them, which is every place for
// a set of that many bytes.
inline constexpr size_t kLongFormSearchDepth = 2048;
std::vector<uint8_t> long_form_compress(const std::vector<uint8_t>& raw);

FormatDecoding long_form_decode(const std::vector<uint8_t>& image, uint32_t offset,
                                size_t size_limit);
