// A plain greedy compressor for routines/second_format.s, to make the
// streams the encoder's tests start from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Looks at each position for the run starting there and for the longest match within the last 4096
// bytes, then tries zero fill, byte fill and copy in that order. Whatever is left joins a pending
// literal. Empty input gives just the end byte.
inline std::vector<uint8_t> second_format_compress(const std::vector<uint8_t>& raw) {
    constexpr size_t kMost = 63;
    // $C0 | 63 would be $FF, the end.
    constexpr size_t kMostRun = 62;
    std::vector<uint8_t> out;
    std::vector<uint8_t> literal;
    // Called before each token and before the end, so that waiting literal bytes keep their place
    // ahead of what follows.
    auto flush = [&] {
        if (literal.empty()) return;
        out.push_back(static_cast<uint8_t>(literal.size()));
        out.insert(out.end(), literal.begin(), literal.end());
        literal.clear();
    };
    size_t i = 0;
    while (i < raw.size()) {
        size_t run = 1;
        while (run < kMostRun && i + run < raw.size() && raw[i + run] == raw[i]) ++run;
        size_t best = 0, distance = 0;
        // This tries every start, farthest first, and the strict comparison below keeps the
        // farthest of equal matches.
        for (size_t from = i > 4096 ? i - 4096 : 0; from < i; ++from) {
            size_t n = 0;
            while (n < kMost && i + n < raw.size() && raw[from + n] == raw[i + n]) ++n;
            if (n > best) {
                best = n;
                distance = i - from;
            }
        }
        // A zero fill takes one byte, so two zeros already gain. A byte fill takes two and needs a
        // run of 3; a copy takes three and needs 4.
        if (raw[i] == 0 && run >= 2 && run >= best) {
            flush();
            out.push_back(static_cast<uint8_t>(0x80 | run));
            i += run;
        } else if (run >= 3 && run >= best) {
            flush();
            out.push_back(static_cast<uint8_t>(0xC0 | run));
            out.push_back(raw[i]);
            i += run;
        } else if (best >= 4) {
            flush();
            // The routine adds the field, and one, to the output position.
            const uint16_t field = static_cast<uint16_t>(0xFFFF - distance);
            out.push_back(static_cast<uint8_t>(0x40 | best));
            // High byte first: distance 1 gives field 0xFFFE, sent as FF FE.
            out.push_back(static_cast<uint8_t>(field >> 8));
            out.push_back(static_cast<uint8_t>(field & 0xFF));
            i += best;
        } else {
            literal.push_back(raw[i++]);
            // 63 is the most six bits hold; 64 would set the copy's kind bit.
            if (literal.size() == kMost) flush();
        }
    }
    flush();
    out.push_back(0xFF);
    return out;
}
