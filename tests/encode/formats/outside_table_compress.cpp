/*
 * Builds an outside_table stream greedily. At each position it gathers the tokens that could start
 * there, a dictionary code, a byte run and a copy, and takes the one that saves most. Bytes that
 * no token takes collect in a pending literal, which has to be flushed before any other token and
 * before the end byte to keep the output in order.
 */
#include <algorithm>

#include "outside_table.h"
#include "repeat_index.h"

namespace {

// length counts the input bytes covered and cost the stream bytes used, control byte included.
// Each choice added below has length at least equal to cost, which keeps the unsigned subtraction
// between them from wrapping.
struct OutsideChoice {
    size_t length = 0;
    size_t cost = 0;
    uint8_t control = 0;
    std::vector<uint8_t> operand;
};

}  // namespace

std::vector<uint8_t> outside_table_compress(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> out;
    std::vector<uint8_t> literal;
    auto flush = [&] {
        // An empty literal would be written as control byte 0, which is the end of the stream.
        if (literal.empty()) return;
        out.push_back(static_cast<uint8_t>(literal.size()));
        out.insert(out.end(), literal.begin(), literal.end());
        literal.clear();
    };
    RepeatIndex repeats(raw);
    size_t i = 0;
    while (i < raw.size()) {
        size_t run = 1;
        while (run < 65 && i + run < raw.size() && raw[i + run] == raw[i]) run++;
        std::vector<OutsideChoice> choices;
        const auto code = std::find(kOutsideDictionary.begin(), kOutsideDictionary.end(), raw[i]);
        if (code != kOutsideDictionary.end()) {
            // Three bits hold times - 1, so one code covers at most 8 bytes. Eight zeros save 7
            // this way and 6 as a byte run.
            const size_t times = std::min<size_t>(run, 8);
            choices.push_back({times,
                               1,
                               static_cast<uint8_t>(0x80 | (times - 1) << 4 |
                                                    (code - kOutsideDictionary.begin())),
                               {}});
        }
        if (run >= 3) choices.push_back({run, 2, static_cast<uint8_t>(0x40 | (run - 2)), {raw[i]}});
        const FormatRepeat repeat = repeats.longest(i, 65535, 34);
        if (repeat.length >= 4) {
            // Distance 1 gives 0xFFFE, stored as FE FF; the longest distance, 65535, gives 0.
            const uint16_t field = static_cast<uint16_t>(0xFFFF - repeat.distance);
            choices.push_back(
                {repeat.length,
                 3,
                 static_cast<uint8_t>(0x20 | (repeat.length - 3)),
                 {static_cast<uint8_t>(field & 0xFF), static_cast<uint8_t>(field >> 8)}});
        }
        const OutsideChoice* best = nullptr;
        for (const OutsideChoice& c : choices)
            if (best == nullptr || c.length - c.cost > best->length - best->cost ||
                (c.length - c.cost == best->length - best->cost && c.cost < best->cost))
                best = &c;
        // A token that saves nothing still beats opening a literal.
        if (best == nullptr || (best->length == best->cost && !literal.empty())) {
            literal.push_back(raw[i++]);
            // 31 fills the five length bits; 32 would set bit 0x20 and read as a copy.
            if (literal.size() == 31) flush();
            continue;
        }
        flush();
        out.push_back(best->control);
        out.insert(out.end(), best->operand.begin(), best->operand.end());
        i += best->length;
    }
    flush();
    out.push_back(0x00);
    return out;
}
