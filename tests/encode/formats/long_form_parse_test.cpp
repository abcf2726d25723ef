// The long_form compressor's streams are the shortest the format allows:
// on small sets, against a parse that tries every token of the format at
// every position, each checked against the bytes directly; on the
// stand-in's sets, against a greedy parse of the same format.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "encode/formats/long_form.h"
#include "standin/catalogue.h"
#include "support/file_bytes.h"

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

// The size of a greedy long_form stream: at each position the longest fill,
// rising fill or forward copy (from the last 64 places that share three
// bytes) when it costs less than its bytes as literals, else a literal.
size_t greedy_size(const std::vector<uint8_t>& raw) {
    std::unordered_map<uint32_t, std::vector<size_t>> places;
    auto key = [&](size_t i) {
        return static_cast<uint32_t>(raw[i] << 16 | raw[i + 1] << 8 | raw[i + 2]);
    };
    size_t size = 1, literal = 0, i = 0, indexed = 0;
    while (i < raw.size()) {
        for (; indexed < i && indexed + 2 < raw.size(); indexed++)
            places[key(indexed)].push_back(indexed);
        size_t flat = 1, rising = 1, copy = 0;
        while (i + flat < raw.size() && raw[i + flat] == raw[i]) flat++;
        while (i + rising < raw.size() && raw[i + rising] == static_cast<uint8_t>(raw[i] + rising))
            rising++;
        if (i + 2 < raw.size()) {
            const auto found = places.find(key(i));
            if (found != places.end()) {
                const std::vector<size_t>& from = found->second;
                for (size_t k = from.size(); k-- > 0 && from.size() - k <= 64;) {
                    size_t n = 0;
                    while (i + n < raw.size() && raw[from[k] + n] == raw[i + n]) n++;
                    copy = std::max(copy, n);
                }
            }
        }
        const size_t fill = std::max(flat, rising);
        const size_t fill_cost = fill <= 31 ? 2 : 4, copy_cost = copy <= 31 ? 3 : 5;
        if (fill >= copy && fill > fill_cost) {
            size += fill_cost;
            i += fill;
            literal = 0;
        } else if (copy > fill && copy > copy_cost) {
            size += copy_cost;
            i += copy;
            literal = 0;
        } else {
            size += literal == 0 ? 2 : 1;
            literal = literal == 30 ? 0 : literal + 1;
            i++;
        }
    }
    return size;
}

TEST(LongFormParse, IsNoLongerThanAGreedyParseOnEveryStandinSet) {
    for (const standin::ExtractJob& job : standin::kGraphicsJobs) {
        if (job.kind != standin::JobKind::Decompress) continue;
        SCOPED_TRACE(job.path);
        const std::vector<uint8_t> raw =
            read_bytes(std::string(GFXRIP_STANDIN_DIR) + "/expected/" + job.path);
        ASSERT_EQ(raw.size(), static_cast<size_t>(job.size));
        EXPECT_LE(long_form_compress(raw).size(), greedy_size(raw));
    }
}

}  // namespace
