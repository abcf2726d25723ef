/*
 * Decodes a stream of command bytes, each with a kind in its top three bits and a length in the
 * low five, until kind 7 ends it. The loop tests for failure between commands, so a token cut
 * short still runs through with zeros for the missing bytes, and finish then names the problem.
 */
#include "command_bits.h"

FormatDecoding command_bits_decode(const std::vector<uint8_t>& image, uint32_t offset,
                                   size_t size_limit) {
    ModelStream in(image, offset);
    ModelOutput out(size_limit);
    bool ended = false;
    while (!ended && !in.overrun() && !out.failed()) {
        const uint8_t command = in.next();
        const size_t n = command & 0x1F;
        switch (command >> 5) {
            case 0:
                for (size_t k = 0; k < n + 1; k++) out.put(in.next());
                break;
            case 1: {
                const uint8_t value = in.next();
                for (size_t k = 0; k < n + 3; k++) out.put(value);
                break;
            }
            case 2:
            case 3: {
                // The operand is the distance in two's complement: 0xFF means 1 back, 0x00 means
                // 256, and a word of 0xFFFF means 1.
                const size_t distance =
                    command >> 5 == 2 ? 256 - in.next() : 65536 - in.next_word();
                const int64_t from =
                    static_cast<int64_t>(out.size()) - static_cast<int64_t>(distance);
                // Byte by byte, since a source may lie in this copy's own output: distance 1
                // repeats the last byte.
                for (size_t k = 0; k < n + 3; k++) out.put(out.at(from + static_cast<int64_t>(k)));
                break;
            }
            case 4:
            case 6:
                for (size_t k = 0; k < n + 1; k++) out.put(command >> 5 == 4 ? 0x00 : 0xFF);
                break;
            case 5: {
                const uint8_t low = in.next();
                const uint8_t high = in.next();
                for (size_t k = 0; k < n + 2; k++) {
                    out.put(low);
                    out.put(high);
                }
                break;
            }
            default:
                ended = true;
        }
    }
    return out.finish(in, ended);
}
