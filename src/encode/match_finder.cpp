#include "encode/match_finder.h"

#include <algorithm>

namespace {

constexpr uint32_t kNone = UINT32_MAX;
constexpr uint32_t kHashBits = 16;
// Places looked at a position: as deep as a good LZ compressor looks.
constexpr int kDepth = 256;
// No token of a graphics set copies more at once.
constexpr uint32_t kLongest = 4096;

}  // namespace

MatchFinder::MatchFinder(const std::vector<uint8_t>& target)
    : target_(target), head_(size_t{1} << kHashBits, kNone), previous_(target.size(), kNone) {}

uint32_t MatchFinder::key(uint32_t at) const {
    const uint32_t k =
        static_cast<uint32_t>(target_[at] | target_[at + 1] << 8 | target_[at + 2] << 16);
    return (k * 2654435761u) >> (32 - kHashBits);
}

void MatchFinder::index_up_to(uint32_t at) {
    for (; indexed_ < at && indexed_ + 2 < target_.size(); ++indexed_) {
        const uint32_t k = key(indexed_);
        previous_[indexed_] = head_[k];
        head_[k] = indexed_;
    }
}

const std::vector<Repeat>& MatchFinder::repeats_at(uint32_t at) {
    if (at == cached_at_) return repeats_;
    cached_at_ = at;
    repeats_.clear();
    const uint32_t size = static_cast<uint32_t>(target_.size());
    if (at >= size) return repeats_;
    const uint32_t limit = std::min(kLongest, size - at);
    auto length_from = [&](uint32_t from) {
        uint32_t n = 0;
        while (n < limit && target_[from + n] == target_[at + n]) ++n;
        return n;
    };
    // Closest first, each longer than every closer one: for any length the
    // closest place that repeats that far is among them.
    uint32_t longest = 0;
    auto offer = [&](uint32_t from) {
        if (longest >= limit || target_[from + longest] != target_[at + longest]) return;
        const uint32_t n = length_from(from);
        if (n > longest) {
            repeats_.push_back({from, n});
            longest = n;
        }
    };
    for (uint32_t back = 1; back <= 2 && back <= at; ++back) offer(at - back);
    if (at + 2 >= size) return repeats_;
    index_up_to(at);
    int depth = 0;
    for (uint32_t from = head_[key(at)]; from != kNone && depth < kDepth && longest < limit;
         from = previous_[from], ++depth) {
        if (from + 2 < at) offer(from);
    }
    return repeats_;
}
