// The long_form compressor's streams are the shortest the format allows:
// on small sets, against a parse that tries every token of the format at
// every position, each checked against the bytes directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "encode/formats/long_form.h"

namespace {

// Token sizes as the format states them: a literal 1 + n (n up to 31), a
// fill or rising fill 2, a copy 3, each 2 more in the long form that any
// length may take and one past 31 must; the end 1.
size_t shortest_by_trying_everything(const std::vector<uint8_t>& raw) {
    const size_t n = raw.size();
    std::vector<size_t> best(n + 1, std::numeric_limits<size_t>::max());
    best[0] = 0;
    auto offer = [&](size_t end, size_t cost) { best[end] = std::min(best[end], cost); };
    auto sized = [](size_t short_cost, size_t length) {
        return length <= 31 ? short_cost : short_cost + 2;
    };
    for (size_t i = 0; i < n; i++) {
        const size_t here = best[i];
        for (size_t k = 1; k <= 31 && i + k <= n; k++) offer(i + k, here + 1 + k);
        for (size_t k = 1; i + k <= n; k++) {
            bool flat = true, rising = true;
            for (size_t j = 0; j < k; j++) {
                flat = flat && raw[i + j] == raw[i];
                rising = rising && raw[i + j] == static_cast<uint8_t>(raw[i] + j);
            }
            if (flat || rising) offer(i + k, here + sized(2, k));
        }
        for (size_t p = 0; p < i; p++)
            for (size_t k = 1; i + k <= n; k++) {
                bool up = true, down = k <= p + 1;
                for (size_t j = 0; j < k; j++) {
                    up = up && raw[i + j] == raw[p + j];
                    down = down && raw[i + j] == raw[p - j];
                }
                if (up || down) offer(i + k, here + sized(3, k));
            }
    }
    return best[n] + 1;
}

struct SmallSet {
    const char* name;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> joined(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<uint8_t> counting(uint8_t from, size_t count) {
    std::vector<uint8_t> bytes(count);
    for (size_t k = 0; k < count; k++) bytes[k] = static_cast<uint8_t>(from + k);
    return bytes;
}

std::vector<uint8_t> pseudo_random(size_t count, uint32_t seed, uint8_t alphabet) {
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<uint8_t>((seed >> 16) % alphabet);
    }
    return bytes;
}

TEST(LongFormParse, IsAsShortAsTryingEveryTokenEverywhere) {
    const std::vector<uint8_t> word = {9, 4, 7, 1, 8, 2};
    std::vector<uint8_t> mirrored(word.rbegin(), word.rend());
    const std::vector<SmallSet> sets = {
        {"one byte", {42}},
        {"a run past the short form", std::vector<uint8_t>(70, 0x11)},
        {"a rise that wraps", counting(0xF0, 45)},
        {"a word and its mirror", joined({word, {5}, mirrored, word})},
        {"a repeat past the short form",
         joined({pseudo_random(40, 3, 255), {0, 0}, pseudo_random(40, 3, 255)})},
        {"three letters", pseudo_random(60, 11, 3)},
        {"runs and rises", joined({{1, 1, 1}, counting(1, 5), {5, 5, 5, 5}, counting(3, 4)})},
        {"no repeat at all", counting(0, 12)},
    };
    for (const SmallSet& set : sets) {
        SCOPED_TRACE(set.name);
        EXPECT_EQ(long_form_compress(set.bytes).size(), shortest_by_trying_everything(set.bytes));
    }
}

}  // namespace
