/*
 * Finds earlier repeats through a table of latest positions per hash, each linked to the one
 * before it with the same hash. A query first indexes the positions it has passed, then walks the
 * chain from the nearest place outward. Only the reference to the input is kept, so the input must
 * outlive the index.
 */
#include "repeat_index.h"

#include <algorithm>

namespace {

constexpr unsigned kHashBits = 15;
// Deep enough for the repeats of tile graphics, shallow enough that a set
// of zeros does not walk every earlier position.
constexpr size_t kDepth = 256;
constexpr size_t kNone = static_cast<size_t>(-1);

size_t key_at(const std::vector<uint8_t>& raw, size_t i) {
    const uint32_t key = static_cast<uint32_t>(raw[i] << 16 | raw[i + 1] << 8 | raw[i + 2]);
    return (key * 2654435761u) >> (32 - kHashBits);
}

}  // namespace

RepeatIndex::RepeatIndex(const std::vector<uint8_t>& raw)
    : raw_(raw), head_(size_t{1} << kHashBits, kNone), previous_(raw.size(), kNone) {}

FormatRepeat RepeatIndex::longest(size_t position, size_t max_distance, size_t max_length) {
    // Only positions before the asked one enter the chains, so a distance is at least 1. The last
    // two positions have no three-byte key and are left out.
    for (; indexed_ < position && indexed_ + 2 < raw_.size(); indexed_++) {
        const size_t key = key_at(raw_, indexed_);
        previous_[indexed_] = head_[key];
        head_[key] = indexed_;
    }
    FormatRepeat best;
    if (position + 2 >= raw_.size()) return best;
    const size_t most = std::min(max_length, raw_.size() - position);
    size_t from = head_[key_at(raw_, position)];
    for (size_t walked = 0; from != kNone && walked < kDepth; walked++, from = previous_[from]) {
        // Chains run from near to far, so every later link would be too far as well.
        if (position - from > max_distance) break;
        size_t n = 0;
        while (n < most && raw_[from + n] == raw_[position + n]) n++;
        // Different keys can share a hash, so bytes are compared from the start. The strict test
        // keeps the nearest of equal lengths.
        if (n > best.length) {
            best.length = n;
            best.distance = position - from;
            if (n == most) break;
        }
    }
    return best;
}
