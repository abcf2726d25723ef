/*
 * Does arithmetic on 8- and 16-bit machine values some of whose bits are still free: a constant
 * plus free bits with coefficients, modulo 2^width. Operations return new values, and cut brings a
 * result back to its width. Sums and doubling accept any coefficients; masking, swapping bytes and
 * taking the top bit need a pattern, where a position holds at most one free bit or a constant
 * one. What cannot be written this way comes back opaque. settled folds in the bits chosen so far,
 * and solve_equal goes from a wanted number back to the bits that give it.
 */
#include "encode/stream_value.h"

namespace {

bool power_of_two(uint32_t v) {
    return v != 0 && (v & (v - 1)) == 0;
}

uint32_t width_mask(int width) {
    return width == 8 ? 0xFFu : 0xFFFFu;
}

// The terms and constant cut to a width, zero coefficients dropped.
StreamValue cut(const StreamValue& v, int width) {
    // The high byte and the high_opaque and low_opaque flags are not copied, so a caller that
    // still needs them must put them back, as settled does. At width 8 a coefficient of 0x100
    // vanishes, and its term with it.
    StreamValue r;
    r.opaque = v.opaque;
    r.width = static_cast<uint8_t>(width);
    r.constant = static_cast<uint16_t>(v.constant & width_mask(width));
    for (int i = 0; i < v.count; ++i) {
        const uint32_t c = v.terms[i].coefficient & width_mask(width);
        if (c != 0) r.terms[r.count++] = {v.terms[i].bit, static_cast<uint16_t>(c)};
    }
    return r;
}

}  // namespace

StreamValue StreamValue::known(uint32_t value, int width) {
    StreamValue v;
    v.width = static_cast<uint8_t>(width);
    v.constant = static_cast<uint16_t>(value & width_mask(width));
    // known(0x1234, 8) holds constant 0x34 and high 0x12, and value() joins them to 0x1234 again.
    if (width == 8) v.high = static_cast<uint8_t>(value >> 8);
    return v;
}

StreamValue StreamValue::unknown() {
    StreamValue v;
    v.opaque = true;
    return v;
}

uint32_t StreamValue::value() const {
    if (width == 8) return static_cast<uint32_t>(high) << 8 | (constant & 0xFFu);
    return constant;
}

// seen starts with the constant's bits because a free bit on top of a constant one would carry: 1
// + 1*b is no pattern, 2 + 1*b is.
bool StreamValue::is_pattern() const {
    if (opaque) return false;
    uint32_t seen = constant & mask();
    for (int i = 0; i < count; ++i) {
        const uint32_t c = terms[i].coefficient & mask();
        if (!power_of_two(c) || (seen & c) != 0) return false;
        seen |= c;
    }
    return true;
}

bool StreamValue::add_term(uint32_t bit, uint32_t coefficient) {
    const uint16_t c = static_cast<uint16_t>(coefficient);
    if (c == 0) return true;
    for (int i = 0; i < count; ++i) {
        if (terms[i].bit != bit) continue;
        terms[i].coefficient = static_cast<uint16_t>(terms[i].coefficient + c);
        // A coefficient that wraps to zero removes its term by moving the last one into the gap,
        // so the order of terms is not kept.
        if (terms[i].coefficient == 0) terms[i] = terms[--count];
        return true;
    }
    if (count == kMaxTerms) {
        opaque = true;
        return false;
    }
    terms[count++] = {bit, c};
    return true;
}

StreamValue settled(const StreamValue& v, const BitLookup& bits) {
    if (v.opaque || v.count == 0) return v;
    StreamValue r = v;
    r.count = 0;
    uint32_t constant = v.constant;
    for (int i = 0; i < v.count; ++i) {
        const int b = bits.bit(v.terms[i].bit);
        if (b == 1) constant += v.terms[i].coefficient;
        if (b < 0) r.add_term(v.terms[i].bit, v.terms[i].coefficient);
    }
    r.constant = static_cast<uint16_t>(constant);
    // Folding may carry past the width (0xFF plus a chosen bit is 0x100), so the sum is cut again;
    // the high byte lies outside the sum and is copied back as it was.
    StreamValue c = cut(r, v.width);
    c.high = v.high;
    c.high_opaque = v.high_opaque;
    c.low_opaque = v.low_opaque;
    return c;
}

StreamValue low_byte(const StreamValue& v) {
    if (v.low_opaque) return StreamValue::unknown();
    return cut(v, 8);
}

StreamValue as_word(const StreamValue& v) {
    if (v.low_opaque) return StreamValue::unknown();
    if (v.opaque || v.width == 16) return v;
    if (v.high_opaque) return StreamValue::unknown();
    // A width 8 sum wraps inside its byte, while the same sum as a word would carry into the high
    // byte: 0xFF + 1*b with b = 1 must give low byte 0, not 0x100. A pattern cannot carry, so it
    // alone may be widened.
    StreamValue low = cut(v, 8);
    if (!low.is_pattern()) return StreamValue::unknown();
    StreamValue r = low;
    r.width = 16;
    r.constant = static_cast<uint16_t>(v.high << 8 | low.constant);
    r.high = 0;
    return r;
}

StreamValue with_low_byte(const StreamValue& v, const StreamValue& low_in) {
    const StreamValue low = cut(low_in, 8);
    if (low.opaque) return StreamValue::unknown();
    // The high byte as a pattern of its own, when it can be told apart.
    StreamValue high;
    bool high_known = false;
    bool high_pattern = false;
    if (!v.opaque && v.width == 8) {
        high_known = !v.high_opaque;
        // The high byte stands beside a width 8 sum, so it is known at once unless it is marked
        // opaque.
        high = StreamValue::known(static_cast<uint32_t>(v.high) << 8);
        high_pattern = high_known;
    } else if (!v.opaque && v.is_pattern()) {
        // In a pattern each coefficient lies wholly in one byte, so those from 0x100 up are the
        // high byte. Whether v's low byte is known does not matter here, as it is being replaced.
        high.width = 16;
        high.constant = static_cast<uint16_t>(v.constant & 0xFF00u);
        for (int i = 0; i < v.count; ++i) {
            if (v.terms[i].coefficient >= 0x100) high.terms[high.count++] = v.terms[i];
        }
        high_pattern = true;
        high_known = high.count == 0;
    }
    if (high_pattern && low.is_pattern()) {
        StreamValue r = high;
        r.constant = static_cast<uint16_t>(high.constant | low.constant);
        // Two byte patterns have at most eight terms each, which just fills the sixteen places.
        for (int i = 0; i < low.count; ++i) r.terms[r.count++] = low.terms[i];
        return r;
    }
    // The low byte may carry as a sum, or the high byte is not a pattern, so the two stay apart at
    // width 8, with the high byte as a number or marked unknown.
    StreamValue r = low;
    r.width = 8;
    r.high_opaque = !high_known;
    r.high = high_known ? static_cast<uint8_t>(high.constant >> 8) : 0;
    return r;
}

StreamValue plus(const StreamValue& a, const StreamValue& b, int width) {
    if (a.opaque || b.opaque || a.low_opaque || b.low_opaque) return StreamValue::unknown();
    // a is cut first and the total again at the end, since merging equal bits can bring a
    // coefficient to 2^width: 0x80*b + 0x80*b is zero at width 8.
    StreamValue r = cut(a, width);
    r.constant = static_cast<uint16_t>((a.constant + b.constant) & width_mask(width));
    for (int i = 0; i < b.count; ++i) {
        if (!r.add_term(b.terms[i].bit, b.terms[i].coefficient)) return StreamValue::unknown();
    }
    return cut(r, width);
}

StreamValue plus_constant(const StreamValue& a, uint32_t k, int width) {
    return plus(a, StreamValue::known(k, width), width);
}

StreamValue times_two(const StreamValue& a, int width) {
    if (a.opaque) return a;
    if (a.low_opaque) return StreamValue::unknown();
    StreamValue r = a;
    r.constant = static_cast<uint16_t>(a.constant << 1);
    for (int i = 0; i < r.count; ++i) {
        r.terms[i].coefficient = static_cast<uint16_t>(r.terms[i].coefficient << 1);
    }
    // The cut drops the bit shifted out: 0x80*b becomes 0x100*b and is gone at width 8. A caller
    // that needs it as carry takes top_bit from the value before doubling.
    return cut(r, width);
}

StreamValue masked(const StreamValue& a, uint32_t mask, int width) {
    if (a.opaque) return a;
    // An unknown low byte does no harm when the mask clears it; the cut at the end then leaves its
    // flag behind.
    if (a.low_opaque && (mask & 0xFFu) != 0) return StreamValue::unknown();
    if (!a.is_pattern()) return StreamValue::unknown();
    StreamValue r = a;
    r.count = 0;
    r.constant = static_cast<uint16_t>(a.constant & mask);
    for (int i = 0; i < a.count; ++i) {
        if (a.terms[i].coefficient & mask) r.terms[r.count++] = a.terms[i];
    }
    return cut(r, width);
}

StreamValue swapped_bytes(const StreamValue& a_in) {
    // One byte unknown: it moves to the other side.
    if (!a_in.opaque && a_in.width == 8 && a_in.high_opaque) {
        const StreamValue low = cut(a_in, 8);
        if (!low.is_pattern()) return StreamValue::unknown();
        // The known low byte moves up and the unknown high byte becomes the low one, which
        // low_opaque records. The next branch undoes this, so two swaps give the low byte back.
        StreamValue r = low;
        r.width = 16;
        r.constant = static_cast<uint16_t>(low.constant << 8);
        for (int i = 0; i < r.count; ++i) {
            r.terms[i].coefficient = static_cast<uint16_t>(r.terms[i].coefficient << 8);
        }
        r.low_opaque = true;
        return r;
    }
    if (!a_in.opaque && a_in.width == 16 && a_in.low_opaque) {
        StreamValue r = a_in;
        r.low_opaque = false;
        r.width = 8;
        r.high_opaque = true;
        r.high = 0;
        r.constant = static_cast<uint16_t>(a_in.constant >> 8);
        for (int i = 0; i < r.count; ++i) {
            r.terms[i].coefficient = static_cast<uint16_t>(r.terms[i].coefficient >> 8);
        }
        return r;
    }
    const StreamValue a = as_word(a_in);
    if (a.opaque || !a.is_pattern()) return StreamValue::unknown();
    StreamValue r = a;
    // With both bytes known as patterns, 0x1234 becomes 0x3412 and a coefficient of 0x01 becomes
    // 0x100.
    r.constant = static_cast<uint16_t>((a.constant & 0xFFu) << 8 | a.constant >> 8);
    for (int i = 0; i < r.count; ++i) {
        const uint32_t c = r.terms[i].coefficient;
        r.terms[i].coefficient = static_cast<uint16_t>(c < 0x100 ? c << 8 : c >> 8);
    }
    return r;
}

StreamValue top_bit(const StreamValue& a, int width) {
    if (a.opaque || !a.is_pattern()) return StreamValue::unknown();
    // In a pattern the top position holds a constant one, a single free bit or nothing, so the
    // answer is 1, that bit with coefficient 1, or 0.
    const uint32_t top = width == 8 ? 0x80u : 0x8000u;
    if (a.constant & top) return StreamValue::known(1);
    for (int i = 0; i < a.count; ++i) {
        if ((a.terms[i].coefficient & width_mask(width)) == top) {
            StreamValue r;
            r.terms[r.count++] = {a.terms[i].bit, 1};
            return r;
        }
    }
    return StreamValue::known(0);
}

bool solve_equal(const StreamValue& v_in, uint32_t target, int width, BitChoice* out, int& count) {
    count = 0;
    if (v_in.opaque) return false;
    const StreamValue v = cut(v_in, width);
    const uint32_t m = width_mask(width);
    // The constant is moved to the target's side, so the terms need not be clear of it: 1 + 1*b =
    // 2 leaves want = 1 and gives b = 1.
    const uint32_t want = (target - v.constant) & m;
    if (v.count == 0) return want == 0;
    uint32_t seen = 0;
    bool bits = true;
    for (int i = 0; i < v.count && bits; ++i) {
        const uint32_t c = v.terms[i].coefficient;
        bits = power_of_two(c) && (seen & c) == 0;
        seen |= c;
    }
    if (bits) {
        // Distinct powers of two allow one answer at most, and none when want has a bit that no
        // term can supply.
        if (want & ~seen) return false;
        for (int i = 0; i < v.count; ++i) {
            out[count++] = {v.terms[i].bit,
                            static_cast<uint8_t>((want & v.terms[i].coefficient) != 0)};
        }
        return true;
    }
    // Sums that carry: few bits, tried one by one.
    if (v.count > 16) return false;
    // The first choice that fits is returned: for 1*a + 1*b = 1 that is a = 1, b = 0. With sixteen
    // terms this tries up to 65536 sums.
    for (uint32_t choice = 0; choice < (1u << v.count); ++choice) {
        uint32_t sum = 0;
        for (int i = 0; i < v.count; ++i) {
            if (choice >> i & 1) sum += v.terms[i].coefficient;
        }
        if ((sum & m) != want) continue;
        for (int i = 0; i < v.count; ++i) {
            out[count++] = {v.terms[i].bit, static_cast<uint8_t>(choice >> i & 1)};
        }
        return true;
    }
    return false;
}
