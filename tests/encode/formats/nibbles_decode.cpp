/*
 * Expands a nibbles stream, taking half bytes through a small reader laid over the byte stream.
 * The count and table bytes are read past first, so that the reader starts on the first token.
 * Table codes are then looked up by their place in the stream, which leaves the table uncopied.
 */
#include "nibbles.h"

namespace {

class NibbleReader {
   public:
    explicit NibbleReader(ModelStream& in) : in_(in) {}
    unsigned next() {
        // The low half is kept from the last byte read, so the input moves on only at each second
        // call.
        if (pending_) {
            pending_ = false;
            return low_;
        }
        const uint8_t byte = in_.next();
        low_ = byte & 0x0F;
        pending_ = true;
        return byte >> 4;
    }

   private:
    ModelStream& in_;
    unsigned low_ = 0;
    bool pending_ = false;
};

}  // namespace

FormatDecoding nibbles_decode(const std::vector<uint8_t>& image, uint32_t offset,
                              size_t size_limit) {
    ModelStream in(image, offset);
    ModelOutput out(size_limit);
    const size_t count = in.next();
    for (size_t k = 0; k < count; k++) in.next();
    auto table = [&](unsigned code) { return in.at(1 + code); };
    NibbleReader nibbles(in);
    bool ended = false;
    while (!ended && !in.overrun() && !out.failed()) {
        const unsigned code = nibbles.next();
        if (code < 0xC) {
            out.put(table(code));
        } else if (code == 0xC) {
            // The high half is read in its own statement because C++ does not fix the order in
            // which the two operands of | are evaluated.
            const unsigned high = nibbles.next();
            out.put(static_cast<uint8_t>(high << 4 | nibbles.next()));
        } else if (code == 0xD) {
            const unsigned times = nibbles.next() + 2;
            const uint8_t value = table(nibbles.next());
            for (unsigned k = 0; k < times; k++) out.put(value);
        } else if (code == 0xE) {
            const unsigned length = nibbles.next() + 3;
            unsigned field = 0;
            for (int k = 0; k < 3; k++) field = field << 4 | nibbles.next();
            // Field 0xFFF means 1 back and field 0 means 4096 back. Bytes are copied one at a
            // time, so a copy longer than its distance repeats what it has just written.
            const int64_t from = static_cast<int64_t>(out.size()) - (4096 - field);
            for (unsigned k = 0; k < length; k++) out.put(out.at(from + k));
        } else {
            ended = true;
        }
    }
    return out.finish(in, ended);
}
