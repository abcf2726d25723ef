/*
 * Turns raw bytes into flag groups in one greedy pass: the index is asked for the longest repeat
 * at each position, and the result goes to the group builder as a copy or a literal. The builder
 * keeps its latest flag byte open in the output and sets bits in it as tokens arrive.
 */
#include "flag_bits.h"
#include "repeat_index.h"

namespace {

// 4096 back with the shortest length would be the end's word.
constexpr size_t kFarthest = 4095;
constexpr size_t kLongest = 18;

// The stream with a flag byte opened ahead of every eighth token.
class FlagGroups {
   public:
    void literal(uint8_t byte) {
        token(false);
        out_.push_back(byte);
    }
    void copy(uint16_t word) {
        token(true);
        out_.push_back(static_cast<uint8_t>(word & 0xFF));
        out_.push_back(static_cast<uint8_t>(word >> 8));
    }
    std::vector<uint8_t> finish() {
        copy(0);
        return std::move(out_);
    }

   private:
    void token(bool is_copy) {
        // Starting at 8 makes the first token open a group, and an empty input still gets a flag
        // byte for its end.
        if (used_ == 8) {
            flags_at_ = out_.size();
            out_.push_back(0);
            used_ = 0;
        }
        if (is_copy) out_[flags_at_] = static_cast<uint8_t>(out_[flags_at_] | 0x80 >> used_);
        used_++;
    }

    std::vector<uint8_t> out_;
    size_t flags_at_ = 0;
    int used_ = 8;
};

}  // namespace

std::vector<uint8_t> flag_bits_compress(const std::vector<uint8_t>& raw) {
    FlagGroups groups;
    RepeatIndex repeats(raw);
    size_t i = 0;
    while (i < raw.size()) {
        const FormatRepeat repeat = repeats.longest(i, kFarthest, kLongest);
        if (repeat.length < 3) {
            groups.literal(raw[i++]);
            continue;
        }
        // Length 18 at distance 1 gives 0xFFFF; length 3 at distance 4095 gives 0x0001, still
        // distinct from the end.
        groups.copy(static_cast<uint16_t>((repeat.length - 3) << 12 | (4096 - repeat.distance)));
        i += repeat.length;
    }
    return groups.finish();
}
