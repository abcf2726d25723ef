#include "insert/bps_patch.h"

#include "base/crc32.h"

namespace {

enum Action : uint64_t { SourceRead = 0, TargetRead = 1 };

// Agreement shorter than this between two changes costs more as an action
// of its own than as target bytes.
constexpr size_t kShortestSourceRun = 4;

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

bool agree(const std::vector<uint8_t>& source, const std::vector<uint8_t>& target, size_t at) {
    return at < source.size() && source[at] == target[at];
}

}  // namespace

std::vector<uint8_t> make_bps_patch(const std::vector<uint8_t>& source,
                                    const std::vector<uint8_t>& target) {
    std::vector<uint8_t> patch = {'B', 'P', 'S', '1'};
    put_number(patch, source.size());
    put_number(patch, target.size());
    put_number(patch, 0);  // no metadata
    size_t at = 0;
    while (at < target.size()) {
        size_t end = at;
        while (end < target.size() && agree(source, target, end)) ++end;
        if (end > at) {
            put_number(patch, ((end - at - 1) << 2) | SourceRead);
            at = end;
            continue;
        }
        // Target bytes up to the next agreement long enough to pay for itself.
        for (;;) {
            while (end < target.size() && !agree(source, target, end)) ++end;
            size_t run = end;
            while (run < target.size() && agree(source, target, run)) ++run;
            if (run == target.size() || run - end >= kShortestSourceRun) break;
            end = run;
        }
        put_number(patch, ((end - at - 1) << 2) | TargetRead);
        patch.insert(patch.end(), target.begin() + static_cast<long>(at),
                     target.begin() + static_cast<long>(end));
        at = end;
    }
    put_crc(patch, crc32_of(source.data(), source.size()));
    put_crc(patch, crc32_of(target.data(), target.size()));
    put_crc(patch, crc32_of(patch.data(), patch.size()));
    return patch;
}
