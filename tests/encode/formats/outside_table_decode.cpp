/*
 * Supplies the dictionary for a stream's bank and decodes streams against the copy found in the
 * image. The decoder takes dictionary values from the image, not from the constant, so the bytes
 * must have been placed there beforehand. Control bits are tested from the highest down, because
 * the lower ones are length or code bits once a higher one is set.
 */
#include "outside_table.h"

FormatOutside outside_table_dictionary(uint32_t stream_offset) {
    // A stream at 0x012345 finds its dictionary at 0x01FFF0.
    return {(stream_offset & 0xFF0000) | 0xFFF0,
            std::vector<uint8_t>(kOutsideDictionary.begin(), kOutsideDictionary.end())};
}

FormatDecoding outside_table_decode(const std::vector<uint8_t>& image, uint32_t offset,
                                    size_t size_limit) {
    ModelStream in(image, offset);
    ModelOutput out(size_limit);
    const uint32_t dictionary = (offset & 0xFF0000) | 0xFFF0;
    bool ended = false;
    while (!ended && !in.overrun() && !out.failed()) {
        const uint8_t control = in.next();
        if (control == 0) {
            ended = true;
        } else if (control & 0x80) {
            const uint32_t at = dictionary + (control & 0x0Fu);
            const uint8_t value = at < image.size() ? image[at] : 0;
            for (int k = 0; k < (control >> 4 & 7) + 1; k++) out.put(value);
        } else if (control & 0x40) {
            const uint8_t value = in.next();
            for (int k = 0; k < (control & 0x3F) + 2; k++) out.put(value);
        } else if (control & 0x20) {
            // The word 0xFFFE means 1 back, which repeats the last byte.
            const int64_t from = static_cast<int64_t>(out.size()) - (0xFFFF - in.next_word());
            for (int k = 0; k < (control & 0x1F) + 3; k++) out.put(out.at(from + k));
        } else {
            for (int k = 0; k < control; k++) out.put(in.next());
        }
    }
    return out.finish(in, ended);
}
