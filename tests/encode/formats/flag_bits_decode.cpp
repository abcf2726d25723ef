/*
 * Decodes flag groups by taking each flag byte's bits from the top, a literal or a copy for each,
 * until a zero word, an overrun or a failed output access stops both loops.
 */
#include "flag_bits.h"

FormatDecoding flag_bits_decode(const std::vector<uint8_t>& image, uint32_t offset,
                                size_t size_limit) {
    ModelStream in(image, offset);
    ModelOutput out(size_limit);
    bool ended = false;
    while (!ended && !in.overrun() && !out.failed()) {
        const uint8_t flags = in.next();
        for (int bit = 7; bit >= 0 && !ended && !in.overrun() && !out.failed(); bit--) {
            if ((flags >> bit & 1) == 0) {
                out.put(in.next());
                continue;
            }
            const uint16_t word = in.next_word();
            if (word == 0) {
                ended = true;
                break;
            }
            // With word 0x2FFE the source is 2 back and the length 5, so output ending in A B
            // gains A B A B A.
            const int64_t from =
                static_cast<int64_t>(out.size()) - (4096 - static_cast<int64_t>(word & 0xFFF));
            for (int64_t k = 0; k < (word >> 12) + 3; k++) out.put(out.at(from + k));
        }
    }
    return out.finish(in, ended);
}
