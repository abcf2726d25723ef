#include "insert/bps_patch.h"

#include <divsufsort.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/crc32.h"

namespace {

enum Action : uint64_t { SourceRead = 0, TargetRead = 1, SourceCopy = 2, TargetCopy = 3 };

// A match found by sorting is looked at no further than this: a longer one
// is simply followed by the next action, which goes on from the same cursor.
// Agreement in place and a cursor's own stretch are measured whole.
constexpr size_t kLongestMatch = size_t{1} << 16;
// Agreement in place this long is taken without looking for a copy: a
// copy could save at most a few bytes over it.
constexpr size_t kLongSourceRead = size_t{1} << 12;
// Suffixes looked at on each side of where a target's suffix sorts, for a
// match the cursor reaches more cheaply or one that lies before it.
constexpr int kNeighbours = 32;

size_t number_bytes(uint64_t n) {
    size_t bytes = 1;
    while (n >>= 7) {
        --n;
        ++bytes;
    }
    return bytes;
}

void put_number(std::vector<uint8_t>& patch, uint64_t n) {
    for (;;) {
        const uint8_t x = n & 0x7F;
        n >>= 7;
        if (n == 0) {
            patch.push_back(0x80 | x);
            return;
        }
        patch.push_back(x);
        n--;
    }
}

void put_crc(std::vector<uint8_t>& patch, uint32_t crc) {
    for (int i = 0; i < 4; ++i) patch.push_back(static_cast<uint8_t>(crc >> (8 * i)));
}

uint64_t action_number(size_t length, Action kind) {
    return (static_cast<uint64_t>(length - 1) << 2) | kind;
}

// A copy's move of its cursor: the distance, its sign in the low bit.
uint64_t offset_number(size_t from, size_t to) {
    return to >= from ? static_cast<uint64_t>(to - from) << 1
                      : (static_cast<uint64_t>(from - to) << 1) | 1;
}

size_t common_length(const std::vector<uint8_t>& a, size_t at_a, const std::vector<uint8_t>& b,
                     size_t at_b, size_t limit = SIZE_MAX) {
    const size_t most = std::min({a.size() - at_a, b.size() - at_b, limit});
    size_t n = 0;
    while (n < most && a[at_a + n] == b[at_b + n]) ++n;
    return n;
}

// Every suffix of a text in sorted order (libdivsufsort).
class SortedSuffixes {
   public:
    explicit SortedSuffixes(const std::vector<uint8_t>& text) : text_(text), order_(text.size()) {
        if (!text.empty()) {
            divsufsort(text.data(), order_.data(), static_cast<saidx_t>(text.size()));
        }
    }

    // Where pattern's suffix from at sorts among the text's suffixes (its
    // first kLongestMatch bytes).
    size_t sorted_place(const std::vector<uint8_t>& pattern, size_t at) const {
        const size_t length = std::min(pattern.size() - at, kLongestMatch);
        const uint8_t* wanted = pattern.data() + at;
        const auto before = [&](saidx_t suffix, int) {
            const size_t start = static_cast<size_t>(suffix);
            const size_t have = text_.size() - start;
            const int order = std::memcmp(text_.data() + start, wanted, std::min(have, length));
            return order < 0 || (order == 0 && have < length);
        };
        return static_cast<size_t>(std::lower_bound(order_.begin(), order_.end(), 0, before) -
                                   order_.begin());
    }

    size_t size() const { return order_.size(); }
    size_t suffix(size_t place) const { return static_cast<size_t>(order_[place]); }

   private:
    const std::vector<uint8_t>& text_;
    std::vector<saidx_t> order_;
};

struct Step {
    Action kind = TargetRead;
    size_t length = 0;
    size_t from = 0;  // where a copy reads
    size_t cost = 0;  // bytes of the patch it takes
};

class PatchWriter {
   public:
    PatchWriter(const std::vector<uint8_t>& source, const std::vector<uint8_t>& target)
        : source_(source), target_(target), in_source_(source), in_target_(target) {}

    std::vector<uint8_t> actions() {
        size_t literal_start = 0, at = 0;
        while (at < target_.size()) {
            const bool in_literal = at > literal_start;
            const Step step = best_step(at);
            // A step that breaks a run of target bytes costs the header of
            // the run that follows it, unless it reaches the end.
            const size_t break_cost = in_literal && at + step.length < target_.size() ? 2 : 0;
            if (step.length == 0 || step.length < step.cost + break_cost) {
                ++at;
                continue;
            }
            // A step one byte on that saves more than that byte costs as
            // target bytes goes first (a stretch's best copy may start
            // just after a byte that happens to agree).
            if (step.kind != SourceRead && at + 1 < target_.size()) {
                const Step next = best_step(at + 1);
                if (saving(next) > saving(step) + (in_literal ? 1 : 2)) {
                    ++at;
                    continue;
                }
            }
            put_literal(literal_start, at);
            put(step);
            at += step.length;
            literal_start = at;
        }
        put_literal(literal_start, at);
        return std::move(patch_);
    }

   private:
    const std::vector<uint8_t>& source_;
    const std::vector<uint8_t>& target_;
    SortedSuffixes in_source_, in_target_;
    size_t source_cursor_ = 0, target_cursor_ = 0;
    std::vector<uint8_t> patch_;

    Step copy(Action kind, size_t from, size_t length) const {
        const size_t cursor = kind == SourceCopy ? source_cursor_ : target_cursor_;
        return {
            kind, length, from,
            number_bytes(action_number(length, kind)) + number_bytes(offset_number(cursor, from))};
    }

    // What a step saves over target bytes: its length less its cost.
    static long long saving(const Step& s) {
        return static_cast<long long>(s.length) - static_cast<long long>(s.cost);
    }

    // The step that saves most.
    static void keep_better(Step& best, const Step& candidate) {
        if (candidate.length == 0) return;
        if (best.length == 0 || saving(candidate) > saving(best)) best = candidate;
    }

    // The copies near where target's suffix at sorts in suffixes; for the
    // target itself only those that start before at.
    void look_around(Step& best, Action kind, size_t at) const {
        const SortedSuffixes& suffixes = kind == SourceCopy ? in_source_ : in_target_;
        const std::vector<uint8_t>& text = kind == SourceCopy ? source_ : target_;
        const size_t place = suffixes.sorted_place(target_, at);
        for (int side = 0; side < 2; ++side) {
            size_t longest_seen = 0;
            for (int step = 0; step < kNeighbours; ++step) {
                const size_t index = side == 0 ? place + static_cast<size_t>(step)
                                               : place - 1 - static_cast<size_t>(step);
                if (side == 0 ? index >= suffixes.size() : place < static_cast<size_t>(step) + 1) {
                    break;
                }
                const size_t from = suffixes.suffix(index);
                if (kind == TargetCopy && from >= at) continue;
                const size_t length = common_length(text, from, target_, at, kLongestMatch);
                // Suffixes further away share no more with the pattern.
                if (length == 0 || length < longest_seen) break;
                longest_seen = length;
                keep_better(best, copy(kind, from, length));
            }
        }
    }

    Step best_step(size_t at) const {
        Step best;
        const size_t agree = at < source_.size() ? common_length(source_, at, target_, at) : 0;
        if (agree > 0)
            best = {SourceRead, agree, at, number_bytes(action_number(agree, SourceRead))};
        if (agree >= kLongSourceRead) return best;
        // Where each cursor stands: a moved stretch goes on from there.
        if (source_cursor_ < source_.size()) {
            keep_better(best, copy(SourceCopy, source_cursor_,
                                   common_length(source_, source_cursor_, target_, at)));
        }
        if (target_cursor_ < at) {
            keep_better(best, copy(TargetCopy, target_cursor_,
                                   common_length(target_, target_cursor_, target_, at)));
        }
        if (at > 0) {
            // A run of one byte.
            keep_better(best,
                        copy(TargetCopy, at - 1, common_length(target_, at - 1, target_, at)));
        }
        look_around(best, SourceCopy, at);
        look_around(best, TargetCopy, at);
        return best;
    }

    void put_literal(size_t start, size_t end) {
        if (end == start) return;
        put_number(patch_, action_number(end - start, TargetRead));
        patch_.insert(patch_.end(), target_.begin() + static_cast<long>(start),
                      target_.begin() + static_cast<long>(end));
    }

    void put(const Step& step) {
        put_number(patch_, action_number(step.length, step.kind));
        if (step.kind == SourceRead) return;
        size_t& cursor = step.kind == SourceCopy ? source_cursor_ : target_cursor_;
        put_number(patch_, offset_number(cursor, step.from));
        cursor = step.from + step.length;
    }
};

}  // namespace

std::vector<uint8_t> make_bps_patch(const std::vector<uint8_t>& source,
                                    const std::vector<uint8_t>& target) {
    std::vector<uint8_t> patch = {'B', 'P', 'S', '1'};
    put_number(patch, source.size());
    put_number(patch, target.size());
    put_number(patch, 0);  // no metadata
    const std::vector<uint8_t> actions = PatchWriter(source, target).actions();
    patch.insert(patch.end(), actions.begin(), actions.end());
    put_crc(patch, crc32_of(source.data(), source.size()));
    put_crc(patch, crc32_of(target.data(), target.size()));
    put_crc(patch, crc32_of(patch.data(), patch.size()));
    return patch;
}
