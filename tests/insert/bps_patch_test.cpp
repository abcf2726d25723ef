// Patches applied by the tests' applier, written from the format's
// description alone and first checked here on every action kind and CRC-32,
// so that the writer is judged by what a patcher does with its bytes.
#include "insert/bps_patch.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "support/bps_apply.h"

namespace {

enum Kind { SourceRead = 0, TargetRead = 1, SourceCopy = 2, TargetCopy = 3 };

struct Action {
    int kind;
    size_t length;
    long long offset = 0;  // a copy's move of its cursor
    bool operator==(const Action& o) const {
        return kind == o.kind && length == o.length && offset == o.offset;
    }
};

void PrintTo(const Action& a, std::ostream* os) {
    static const char* const kNames[] = {"SourceRead", "TargetRead", "SourceCopy", "TargetCopy"};
    *os << kNames[a.kind] << " " << a.length;
    if (a.kind >= 2) *os << " from " << a.offset;
}

uint32_t crc_of(const uint8_t* data, size_t size) {
    return static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), data, static_cast<uInt>(size)));
}

// The actions of a patch, each copy with its cursor's move.
std::vector<Action> actions_of(const std::vector<uint8_t>& patch) {
    std::vector<Action> actions;
    const size_t end = patch.size() - 12;
    size_t at = 4;
    auto number = [&]() {
        uint64_t data = 0, shift = 1;
        while (at < end) {
            const uint8_t x = patch[at++];
            data += (x & 0x7F) * shift;
            if (x & 0x80) break;
            shift <<= 7;
            data += shift;
        }
        return data;
    };
    for (int i = 0; i < 2; ++i) number();  // the sizes
    at += number();                        // metadata
    while (at < end) {
        const uint64_t action = number();
        const int kind = static_cast<int>(action & 3);
        const size_t length = static_cast<size_t>(action >> 2) + 1;
        Action read = {kind, length};
        if (kind == SourceCopy || kind == TargetCopy) {
            const uint64_t offset = number();
            read.offset = static_cast<long long>(offset >> 1) * (offset & 1 ? -1 : 1);
        }
        actions.push_back(read);
        if (kind == TargetRead) at += length;
    }
    return actions;
}

// The writing side of the format, for patches made by hand.
void put_number(std::vector<uint8_t>& out, uint64_t n) {
    for (;;) {
        const uint8_t x = n & 0x7F;
        n >>= 7;
        if (n == 0) {
            out.push_back(0x80 | x);
            return;
        }
        out.push_back(x);
        n--;
    }
}

void put_crc(std::vector<uint8_t>& out, uint32_t crc) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(crc >> (8 * i)));
}

std::vector<uint8_t> bytes_of(const char* text) {
    return std::vector<uint8_t>(text, text + std::strlen(text));
}

// Every action kind, a backward source copy and a target copy reading what
// it writes: the applier itself is right before it judges the writer.
std::vector<uint8_t> hand_made_patch(uint32_t source_crc, uint32_t target_crc) {
    std::vector<uint8_t> p = bytes_of("BPS1");
    put_number(p, 8);
    put_number(p, 14);
    put_number(p, 3);  // metadata, skipped
    p.insert(p.end(), {'x', 'm', 'l'});
    put_number(p, (1 << 2) | SourceRead);  // AB
    put_number(p, (2 << 2) | TargetRead);  // xyz
    p.insert(p.end(), {'x', 'y', 'z'});
    put_number(p, (2 << 2) | SourceCopy);  // FGH
    put_number(p, 5 << 1);
    put_number(p, (3 << 2) | TargetCopy);  // GHGH, from output offset 6
    put_number(p, 6 << 1);
    put_number(p, (1 << 2) | SourceCopy);  // BC, 7 back from the source cursor
    put_number(p, (7 << 1) | 1);
    put_crc(p, source_crc);
    put_crc(p, target_crc);
    put_crc(p, crc_of(p.data(), p.size()));
    return p;
}

TEST(BpsApplier, AppliesEveryActionKindAndChecksEveryCrc) {
    const std::vector<uint8_t> source = bytes_of("ABCDEFGH");
    const std::vector<uint8_t> target = bytes_of("ABxyzFGHGHGHBC");
    const uint32_t source_crc = crc_of(source.data(), source.size());
    const uint32_t target_crc = crc_of(target.data(), target.size());
    const BpsApplied good = apply_bps(source, hand_made_patch(source_crc, target_crc));
    EXPECT_EQ(good.problem, "");
    EXPECT_EQ(std::string(good.target.begin(), good.target.end()), "ABxyzFGHGHGHBC");

    EXPECT_EQ(apply_bps(bytes_of("ABCDEFGX"), hand_made_patch(source_crc, target_crc)).problem,
              "the source's CRC-32 does not match");
    EXPECT_EQ(apply_bps(source, hand_made_patch(source_crc, target_crc ^ 1)).problem,
              "the target's CRC-32 does not match");
    std::vector<uint8_t> damaged = hand_made_patch(source_crc, target_crc);
    damaged[12] ^= 0x01;
    EXPECT_EQ(apply_bps(source, damaged).problem, "the patch's own CRC-32 does not hold");
}

TEST(BpsPatch, OneChangedByteIsThisPatch) {
    const std::vector<uint8_t> patch =
        make_bps_patch({0x00, 0x01, 0x02, 0x03}, {0x00, 0xFF, 0x02, 0x03});
    const std::vector<uint8_t> expected = {'B',  'P',  'S',  '1',
                                           0x84, 0x84, 0x80,         // sizes 4 and 4, no metadata
                                           0x80,                     // SourceRead 1
                                           0x81, 0xFF,               // TargetRead 1
                                           0x84,                     // SourceRead 2
                                           0x13, 0x86, 0xB9, 0x8B,   // CRC-32 of 00 01 02 03
                                           0xC9, 0xD8, 0xE3, 0x34,   // of 00 FF 02 03
                                           0xCF, 0x14, 0x46, 0xFD};  // of the patch before it
    EXPECT_EQ(patch, expected);
}

struct PatchCase {
    const char* name;
    size_t source_size;
    size_t target_size;           // bytes past the source are 0xEE
    std::vector<size_t> changed;  // target bytes that differ from the source's
    std::vector<Action> actions;
};

const PatchCase kPatchCases[] = {
    {"identical", 64, 64, {}, {{SourceRead, 64}}},
    {"first_byte", 64, 64, {0}, {{TargetRead, 1}, {SourceRead, 63}}},
    {"middle_byte", 64, 64, {31}, {{SourceRead, 31}, {TargetRead, 1}, {SourceRead, 32}}},
    {"last_byte", 64, 64, {63}, {{SourceRead, 63}, {TargetRead, 1}}},
    {"gap_of_1_goes_as_target_bytes",
     64,
     64,
     {10, 12},
     {{SourceRead, 10}, {TargetRead, 3}, {SourceRead, 51}}},
    {"gap_of_2_goes_as_target_bytes",
     64,
     64,
     {10, 13},
     {{SourceRead, 10}, {TargetRead, 4}, {SourceRead, 50}}},
    // Two bytes of headers for three of target bytes.
    {"gap_of_3_is_read_from_the_source",
     64,
     64,
     {10, 14},
     {{SourceRead, 10}, {TargetRead, 1}, {SourceRead, 3}, {TargetRead, 1}, {SourceRead, 49}}},
    {"gap_of_4_is_read_from_the_source",
     64,
     64,
     {10, 15},
     {{SourceRead, 10}, {TargetRead, 1}, {SourceRead, 4}, {TargetRead, 1}, {SourceRead, 48}}},
    {"short_gaps_to_the_end",
     64,
     64,
     {60, 62},
     {{SourceRead, 60}, {TargetRead, 3}, {SourceRead, 1}}},
    {"scattered",
     64,
     64,
     {0, 20, 21, 40, 63},
     {{TargetRead, 1},
      {SourceRead, 19},
      {TargetRead, 2},
      {SourceRead, 18},
      {TargetRead, 1},
      {SourceRead, 22},
      {TargetRead, 1}}},
    {"every_byte", 8, 8, {0, 1, 2, 3, 4, 5, 6, 7}, {{TargetRead, 8}}},
    // The added 0xEE bytes: one, then a copy of the one before.
    {"target_longer", 8, 12, {}, {{SourceRead, 8}, {TargetRead, 1}, {TargetCopy, 3, 8}}},
    {"target_shorter", 8, 6, {2}, {{SourceRead, 2}, {TargetRead, 1}, {SourceRead, 3}}},
    {"both_empty", 0, 0, {}, {}},
    // Sizes and lengths of two and three varint bytes.
    {"large",
     20000,
     20000,
     {300, 19999},
     {{SourceRead, 300}, {TargetRead, 1}, {SourceRead, 19698}, {TargetRead, 1}}},
};

void PrintTo(const PatchCase& c, std::ostream* os) {
    *os << c.name;
}

class BpsPatchTest : public testing::TestWithParam<PatchCase> {};

TEST_P(BpsPatchTest, AppliesToItsSourceAloneInFewActions) {
    const PatchCase& c = GetParam();
    std::vector<uint8_t> source(c.source_size);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 7 + 3);
    std::vector<uint8_t> target = source;
    target.resize(c.target_size, 0xEE);
    for (size_t i : c.changed) target[i] ^= 0x5A;

    const std::vector<uint8_t> patch = make_bps_patch(source, target);
    const BpsApplied applied = apply_bps(source, patch);
    EXPECT_EQ(applied.problem, "");
    EXPECT_TRUE(applied.target == target);
    EXPECT_EQ(actions_of(patch), c.actions);

    std::vector<uint8_t> other = source;
    other.push_back(0);
    EXPECT_EQ(apply_bps(other, patch).problem, "the source's CRC-32 does not match");
    if (!source.empty()) {
        other = source;
        other[other.size() / 2] ^= 1;
        EXPECT_EQ(apply_bps(other, patch).problem, "the source's CRC-32 does not match");
    }
}

INSTANTIATE_TEST_SUITE_P(BpsPatch, BpsPatchTest, testing::ValuesIn(kPatchCases),
                         [](const testing::TestParamInfo<PatchCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

// Bytes that do not repeat by chance: a linear congruential sequence.
std::vector<uint8_t> noise(size_t size, uint32_t seed) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 16);
    }
    return bytes;
}

std::vector<uint8_t> part(const std::vector<uint8_t>& bytes, size_t from, size_t to) {
    return std::vector<uint8_t>(bytes.begin() + static_cast<long>(from),
                                bytes.begin() + static_cast<long>(to));
}

std::vector<uint8_t> joined(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const std::vector<uint8_t>& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

struct MovedCase {
    const char* name;
    std::vector<uint8_t> target;  // made from kMovedSource
    std::vector<Action> actions;
    size_t patch_size;  // header, actions and the three CRC-32s
};

const std::vector<uint8_t> kMovedSource = noise(4096, 7);

// Stretches of the source found elsewhere: a stream whose tail moved up or
// down after an edit of its middle, a block moved back, a pattern repeated
// in the bytes added.
const MovedCase kMovedCases[] = {
    {"tail_moved_up_by_3",
     joined({part(kMovedSource, 0, 1000), noise(5, 99), part(kMovedSource, 1008, 4096)}),
     {{SourceRead, 1000}, {TargetRead, 5}, {SourceCopy, 3088, 1008}},
     4 + 2 + 2 + 1 + 2 + 1 + 5 + 2 + 2 + 12},
    {"tail_moved_down_by_2",
     joined({part(kMovedSource, 0, 1000), noise(4, 98), part(kMovedSource, 1002, 4096)}),
     {{SourceRead, 1000}, {TargetRead, 4}, {SourceCopy, 3094, 1002}},
     4 + 2 + 2 + 1 + 2 + 1 + 4 + 2 + 2 + 12},
    // The last 96 bytes first: a copy forward, then one back to the start.
    {"block_moved_to_the_front",
     joined({part(kMovedSource, 4000, 4096), part(kMovedSource, 0, 4000)}),
     {{SourceCopy, 96, 4000}, {SourceCopy, 4000, -4096}},
     4 + 2 + 2 + 1 + 2 + 2 + 2 + 2 + 12},
    // The source, then one 16-byte pattern 64 times: the pattern once,
    // then a copy that reads what it writes.
    {"pattern_repeated_in_added_bytes",
     [] {
         std::vector<uint8_t> t = kMovedSource;
         const std::vector<uint8_t> pattern = noise(16, 5);
         for (int i = 0; i < 64; ++i) t.insert(t.end(), pattern.begin(), pattern.end());
         return t;
     }(),
     {{SourceRead, 4096}, {TargetRead, 16}, {TargetCopy, 1008, 4096}},
     4 + 2 + 2 + 1 + 2 + 1 + 16 + 2 + 2 + 12},
};

void PrintTo(const MovedCase& c, std::ostream* os) {
    *os << c.name;
}

// The actions a suffix array finds, and the size they come to, far below
// the moved bytes written out in full.
class BpsMovedTest : public testing::TestWithParam<MovedCase> {};

TEST_P(BpsMovedTest, MovedBytesTravelAsOneCopy) {
    const MovedCase& c = GetParam();
    const std::vector<uint8_t> patch = make_bps_patch(kMovedSource, c.target);
    const BpsApplied applied = apply_bps(kMovedSource, patch);
    EXPECT_EQ(applied.problem, "");
    EXPECT_TRUE(applied.target == c.target);
    EXPECT_EQ(actions_of(patch), c.actions);
    EXPECT_EQ(patch.size(), c.patch_size);
}

INSTANTIATE_TEST_SUITE_P(BpsPatch, BpsMovedTest, testing::ValuesIn(kMovedCases),
                         [](const testing::TestParamInfo<MovedCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

}  // namespace
