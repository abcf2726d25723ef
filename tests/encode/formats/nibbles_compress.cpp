/*
 * Packs bytes into half-byte tokens behind a table of the commonest values. A first pass counts
 * the bytes and fixes the table, since its codes decide what every later token costs. The main
 * loop then weighs a copy against a run at each position by the half bytes saved, and falls back
 * to a single byte when neither saves. The writer appends to the same vector that already holds
 * the table, so the table must be in place first.
 */
#include <algorithm>
#include <array>

#include "nibbles.h"
#include "repeat_index.h"

namespace {

constexpr size_t kTableMost = 12;
constexpr size_t kLiteralCost = 3;  // in half bytes
constexpr size_t kRunCost = 3;
constexpr size_t kCopyCost = 5;

class NibbleWriter {
   public:
    explicit NibbleWriter(std::vector<uint8_t>& out) : out_(out) {}
    void put(unsigned nibble) {
        // A high half opens a new byte with its low half zero; the next call fills that half in.
        // An odd count of half bytes therefore needs no padding step at the end.
        if (high_) {
            out_.push_back(static_cast<uint8_t>(nibble << 4));
        } else {
            out_.back() = static_cast<uint8_t>(out_.back() | nibble);
        }
        high_ = !high_;
    }

   private:
    std::vector<uint8_t>& out_;
    bool high_ = true;
};

}  // namespace

std::vector<uint8_t> nibbles_compress(const std::vector<uint8_t>& raw) {
    std::array<size_t, 256> counts{};
    for (uint8_t byte : raw) counts[byte]++;
    std::vector<uint8_t> by_count;
    for (unsigned byte = 0; byte < 256; byte++)
        if (counts[byte] > 0) by_count.push_back(static_cast<uint8_t>(byte));
    // Bytes with equal counts stay in ascending order, so the same input gives the same table each
    // time.
    std::stable_sort(by_count.begin(), by_count.end(),
                     [&](uint8_t a, uint8_t b) { return counts[a] > counts[b]; });
    by_count.resize(std::min(by_count.size(), kTableMost));
    std::array<int, 256> code_of;
    // -1 marks a byte that has no table code and must be sent as a three-half-byte literal.
    code_of.fill(-1);
    for (size_t k = 0; k < by_count.size(); k++) code_of[by_count[k]] = static_cast<int>(k);

    std::vector<uint8_t> out(1 + by_count.size());
    out[0] = static_cast<uint8_t>(by_count.size());
    std::copy(by_count.begin(), by_count.end(), out.begin() + 1);
    NibbleWriter nibbles(out);
    auto single_cost = [&](size_t i) { return code_of[raw[i]] >= 0 ? 1 : kLiteralCost; };
    RepeatIndex repeats(raw);
    size_t i = 0;
    while (i < raw.size()) {
        // The length field is one half byte holding length - 3, so 15 + 3 = 18 is the longest
        // copy; a run stores run - 2 and stops at 17.
        const FormatRepeat copy = repeats.longest(i, 4096, 18);
        size_t run = 1;
        while (run < 17 && i + run < raw.size() && raw[i + run] == raw[i]) run++;
        // What a token saves against its bytes sent one by one.
        auto saving = [&](size_t length, size_t cost) {
            size_t singles = 0;
            for (size_t k = 0; k < length; k++) singles += single_cost(i + k);
            // Clamped at zero because the sizes are unsigned. Three equal table bytes cost 3
            // singly and 3 as a run, so they save nothing; four save 1.
            return singles > cost ? singles - cost : 0;
        };
        const size_t copy_saving = copy.length >= 3 ? saving(copy.length, kCopyCost) : 0;
        const size_t run_saving = code_of[raw[i]] >= 0 && run >= 2 ? saving(run, kRunCost) : 0;
        if (copy_saving > 0 && copy_saving >= run_saving) {
            // Distance 4096 gives field 0 and distance 1 gives 4095, sent as F F F, so the whole
            // range fits three half bytes.
            const size_t field = 4096 - copy.distance;
            nibbles.put(0xE);
            nibbles.put(static_cast<unsigned>(copy.length - 3));
            nibbles.put(static_cast<unsigned>(field >> 8));
            nibbles.put(static_cast<unsigned>(field >> 4 & 0xF));
            nibbles.put(static_cast<unsigned>(field & 0xF));
            i += copy.length;
        } else if (run_saving > 0) {
            nibbles.put(0xD);
            nibbles.put(static_cast<unsigned>(run - 2));
            nibbles.put(static_cast<unsigned>(code_of[raw[i]]));
            i += run;
        } else if (code_of[raw[i]] >= 0) {
            nibbles.put(static_cast<unsigned>(code_of[raw[i]]));
            i++;
        } else {
            nibbles.put(0xC);
            nibbles.put(raw[i] >> 4);
            nibbles.put(raw[i] & 0xFu);
            i++;
        }
    }
    nibbles.put(0xF);
    return out;
}
