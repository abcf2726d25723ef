// A value of the routine's registers and cells while the encoder searches a
// token: a constant plus stream bits, each with a coefficient, taken modulo
// 2^width. Stream bits are the unknowns the search chooses; everything the
// routine does to them (masks, shifts, byte swaps, adds, counts) keeps the
// value in this form, or marks it opaque, which ends the path that used it.
#pragma once

#include <cstdint>

// Bit k of the stream byte at image offset p: p * 8 + k.
constexpr uint32_t stream_bit(uint32_t offset, int k) {
    return offset * 8 + static_cast<uint32_t>(k);
}

struct ValueTerm {
    uint32_t bit;
    uint16_t coefficient;
};

// Enough for two 8-bit fields spread over a word, or one 16-bit field.
constexpr int kMaxTerms = 16;

struct StreamValue {
    uint16_t constant = 0;
    uint8_t width = 16;  // 8: only the low byte is this sum; the high byte is high
    uint8_t count = 0;
    bool opaque = false;       // the search cannot follow this value
    bool high_opaque = false;  // width 8: the high byte is not known
    bool low_opaque = false;   // width 16: the low byte is not known (an XBA of it)
    uint8_t high = 0;          // width 8: the high byte
    ValueTerm terms[kMaxTerms];

    static StreamValue known(uint32_t value, int width = 16);
    static StreamValue unknown();
    bool is_known() const { return !opaque && !low_opaque && count == 0; }
    uint32_t mask() const { return width == 8 ? 0xFFu : 0xFFFFu; }
    // The sum's bits, as the routine holds them (width 8: with the high byte).
    uint32_t value() const;
    // Each coefficient a distinct power of two, clear of the constant's bits:
    // the bits of the value are stream bits and constant bits, one each.
    bool is_pattern() const;
    bool add_term(uint32_t bit, uint32_t coefficient);
};

// Where a stream bit stands: 0 or 1 once chosen, -1 while free.
class BitLookup {
   public:
    virtual ~BitLookup() = default;
    virtual int bit(uint32_t id) const = 0;
};

// Folds chosen bits into the constant and merges terms of one bit.
StreamValue settled(const StreamValue& v, const BitLookup& bits);

// The value read at a width, as the interpreter's registers give it.
StreamValue low_byte(const StreamValue& v);
StreamValue as_word(const StreamValue& v);
// v with its low byte replaced by low (an 8-bit write to the accumulator).
StreamValue with_low_byte(const StreamValue& v, const StreamValue& low);

StreamValue plus(const StreamValue& a, const StreamValue& b, int width);
StreamValue plus_constant(const StreamValue& a, uint32_t k, int width);
StreamValue times_two(const StreamValue& a, int width);
StreamValue masked(const StreamValue& a, uint32_t mask, int width);
StreamValue swapped_bytes(const StreamValue& a);
// The top bit at a width, as a 0/1 value (ASL's carry), or opaque.
StreamValue top_bit(const StreamValue& a, int width);

// Chosen bits that make the value equal target modulo 2^width (as pairs of
// bit and value in out), or false when none can.
struct BitChoice {
    uint32_t bit;
    uint8_t value;
};
// out has room for kMaxTerms choices; v must be settled.
bool solve_equal(const StreamValue& v, uint32_t target, int width, BitChoice* out, int& count);
