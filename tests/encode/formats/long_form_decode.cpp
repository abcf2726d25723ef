/*
 * Turns a long_form stream back into bytes, one command at a time: the top three bits choose the
 * kind and the low five hold a short length. Commands from 0xA0 up stop the loop just as zero
 * does. An input overrun or a failed output stops it too, and finish is told whether an end was
 * seen.
 */
#include "long_form.h"

FormatDecoding long_form_decode(const std::vector<uint8_t>& image, uint32_t offset,
                                size_t size_limit) {
    ModelStream in(image, offset);
    ModelOutput out(size_limit);
    bool ended = false;
    while (!ended && !in.overrun() && !out.failed()) {
        const uint8_t command = in.next();
        const unsigned kind = command >> 5;
        size_t n = command & 0x1F;
        if (command == 0 || kind > 4) {
            ended = true;
        } else if (kind == 0) {
            for (size_t k = 0; k < n; k++) out.put(in.next());
        } else if (kind <= 2) {
            uint8_t value = in.next();
            if (n == 0) n = in.next_word();
            // A long length of 0 runs the loop 65536 times.
            if (n == 0) n = 65536;
            for (size_t k = 0; k < n && !out.failed(); k++) {
                out.put(value);
                if (kind == 2) value = static_cast<uint8_t>(value + 1);
            }
        } else {
            const int64_t from = in.next_word();
            if (n == 0) n = in.next_word();
            if (n == 0) n = 65536;
            // The word is an index into the output, not a distance back: from 5 with n 3 copies
            // bytes 5, 4, 3 for kind 4 and 5, 6, 7 for kind 3.
            const int64_t step = kind == 3 ? 1 : -1;
            for (size_t k = 0; k < n && !out.failed(); k++)
                out.put(out.at(from + step * static_cast<int64_t>(k)));
        }
    }
    return out.finish(in, ended);
}
