#include "standin_model.h"

#include "standin/compress.h"

std::vector<uint8_t> standin_format_compress(const std::vector<uint8_t>& raw) {
    // compress needs somewhere to put its token counts; they are dropped here because the table's
    // function type returns the stream alone.
    TokenCounts counts;
    return compress(raw, counts);
}

// A count of zero runs the routine's loop 65536 times, which no set holds.
FormatDecoding standin_format_decode(const std::vector<uint8_t>& image, uint32_t offset,
                                     size_t size_limit) {
    ModelStream in(image, offset);
    ModelOutput out(size_limit);
    bool ended = false;
    while (!ended && !in.overrun() && !out.failed()) {
        const uint8_t control = in.next();
        const size_t n = control & 0x3F;
        const size_t times = n == 0 ? 65536 : n;
        switch (control >> 6) {
            case 0:
                // Only kind 0 reads n and not times: a zero count here is the end byte, and the
                // literal loop then runs no times.
                if (control == 0) ended = true;
                for (size_t k = 0; k < n; k++) out.put(in.next());
                break;
            case 1: {
                const uint8_t value = in.next();
                for (size_t k = 0; k < times && !out.failed(); k++) out.put(value);
                break;
            }
            case 2: {
                const uint8_t low = in.next();
                const uint8_t high = in.next();
                // The failure test matters with 65536 passes, as it stops the loop soon after the
                // output refuses more.
                for (size_t k = 0; k < times && !out.failed(); k++) {
                    out.put(low);
                    out.put(high);
                }
                break;
            }
            default: {
                // The word 0xFFFF means 1 back and 0 means 65536 back.
                const int64_t from = static_cast<int64_t>(out.size()) - (65536 - in.next_word());
                // The copy's count is in pairs of bytes, so control 0xC3 copies 6 bytes.
                for (size_t k = 0; k < 2 * times && !out.failed(); k++)
                    out.put(out.at(from + static_cast<int64_t>(k)));
            }
        }
    }
    return out.finish(in, ended);
}

// A length of zero makes nothing; the copy's field is high byte first and
// the routine adds one to it.
FormatDecoding second_format_decode(const std::vector<uint8_t>& image, uint32_t offset,
                                    size_t size_limit) {
    ModelStream in(image, offset);
    ModelOutput out(size_limit);
    bool ended = false;
    while (!ended && !in.overrun() && !out.failed()) {
        const uint8_t control = in.next();
        const size_t n = control & 0x3F;
        // This has to come before the switch, where 0xFF would pass for a fill of 63 bytes.
        if (control == 0xFF) {
            ended = true;
            break;
        }
        switch (control >> 6) {
            case 0:
                for (size_t k = 0; k < n; k++) out.put(in.next());
                break;
            case 1: {
                const uint8_t high = in.next();
                const uint16_t field = static_cast<uint16_t>(high << 8 | in.next());
                const int64_t from = static_cast<int64_t>(out.size()) - (0xFFFF - field);
                for (size_t k = 0; k < n; k++) out.put(out.at(from + static_cast<int64_t>(k)));
                break;
            }
            case 2:
                // The value is implied, so no operand is read: 0x85 alone writes five zeros.
                for (size_t k = 0; k < n; k++) out.put(0);
                break;
            default: {
                const uint8_t value = in.next();
                for (size_t k = 0; k < n; k++) out.put(value);
            }
        }
    }
    return out.finish(in, ended);
}
