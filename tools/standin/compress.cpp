/*
 * Packs bytes greedily into the token stream that the decompression routine reads. At each
 * position compress() indexes what came before, asks best_run and best_copy for their best token
 * and takes the one that saves more; bytes that neither can shorten collect in pending and go out
 * as a literal token before the next one. A token's first byte holds its kind in the top two bits
 * and a count in the low six. Empty input gives just the closing zero.
 */
#include "compress.h"

#include <algorithm>

namespace {

// The largest count that fits in six bits; word runs and copies count in pairs of bytes, so they
// reach 126.
constexpr size_t kMaxCount = 63;
constexpr size_t kMaxCopy = 2 * kMaxCount;
// Bounds the match search; deep enough for tile-sized repeats.
constexpr size_t kChainDepth = 256;
constexpr size_t kHashBits = 15;
constexpr size_t kNone = static_cast<size_t>(-1);

enum class Kind { None, ByteRun, WordRun, Copy };

struct Choice {
    Kind kind = Kind::None;
    size_t length = 0;  // output bytes the token produces
    // The cost taken off is 2 bytes for a byte run and 3 for a word run or a copy.
    size_t gain = 0;    // bytes saved against sending them as literals
    size_t distance = 0;
};

// Reads three bytes, so callers make sure that i + 2 is in range. Different bytes may share a
// hash; best_copy compares the real bytes, so that only costs search steps.
size_t hash_at(const std::vector<uint8_t>& raw, size_t i) {
    uint32_t key = static_cast<uint32_t>(raw[i] << 16 | raw[i + 1] << 8 | raw[i + 2]);
    return (key * 2654435761u) >> (32 - kHashBits);
}

struct MatchIndex {
    std::vector<size_t> head = std::vector<size_t>(size_t{1} << kHashBits, kNone);
    std::vector<size_t> prev;
    size_t next = 0;  // first position not yet indexed
};

// Puts each position at the head of its hash's chain, so chains run from the newest to the oldest.
// The end must not pass the position being coded, or best_copy would find that position itself at
// distance 0.
void index_up_to(MatchIndex& index, const std::vector<uint8_t>& raw, size_t end) {
    for (; index.next < end && index.next + 2 < raw.size(); index.next++) {
        size_t h = hash_at(raw, index.next);
        index.prev[index.next] = index.head[h];
        index.head[h] = index.next;
    }
}

Choice best_copy(const MatchIndex& index, const std::vector<uint8_t>& raw, size_t i) {
    Choice best;
    if (i + 2 >= raw.size()) return best;
    size_t limit = std::min(kMaxCopy, raw.size() - i);
    size_t depth = 0;
    for (size_t j = index.head[hash_at(raw, i)]; j != kNone && depth < kChainDepth;
         j = index.prev[j], depth++) {
        size_t len = 0;
        // Source and destination may overlap: the routine copies byte by
        // byte, so a short distance repeats the bytes just written.
        while (len < limit && raw[j + len] == raw[i + len]) len++;
        // The count is in words, so an odd last byte is left for the next token.
        len &= ~size_t{1};
        // Only a longer match replaces the best, so among equal ones the nearest is kept.
        if (len >= 4 && len > best.length) best = {Kind::Copy, len, len - 3, i - j};
    }
    return best;
}

Choice best_run(const std::vector<uint8_t>& raw, size_t i) {
    Choice best;
    size_t r = 1;
    while (r < kMaxCount && i + r < raw.size() && raw[i + r] == raw[i]) r++;
    if (r >= 3) best = {Kind::ByteRun, r, r - 2, 0};
    size_t w = 0;
    while (w < kMaxCount && i + 2 * w + 1 < raw.size() && raw[i + 2 * w] == raw[i] &&
           raw[i + 2 * w + 1] == raw[i + 1])
        w++;
    // The test for w comes first because 2 * w - 3 would wrap around for 0 or 1. Equal bytes can
    // win here too: 66 of them save 61 as a byte run of 63, but 63 as 33 words.
    if (w >= 2 && 2 * w - 3 > best.gain) best = {Kind::WordRun, 2 * w, 2 * w - 3, 0};
    return best;
}

void flush_literal(std::vector<uint8_t>& out, std::vector<uint8_t>& pending, TokenCounts& counts) {
    // A count of 0 would be read as the end of the stream, so nothing is written for an empty
    // list.
    if (pending.empty()) return;
    out.push_back(static_cast<uint8_t>(pending.size()));
    out.insert(out.end(), pending.begin(), pending.end());
    pending.clear();
    counts.literal++;
}

void emit(std::vector<uint8_t>& out, const std::vector<uint8_t>& raw, size_t i, const Choice& c,
          TokenCounts& counts) {
    switch (c.kind) {
        case Kind::ByteRun:
            out.push_back(static_cast<uint8_t>(0x40 | c.length));
            out.push_back(raw[i]);
            counts.byte_run++;
            break;
        case Kind::WordRun:
            out.push_back(static_cast<uint8_t>(0x80 | c.length / 2));
            out.push_back(raw[i]);
            out.push_back(raw[i + 1]);
            counts.word_run++;
            break;
        case Kind::Copy: {
            // The routine adds this to the output position with the carry clear.
            uint16_t minus = static_cast<uint16_t>(0x10000 - c.distance);
            // Eight bytes from 32 back become C4 E0 FF. The distance has to stay below 0x10000, as
            // it does for inputs of up to 65536 bytes.
            out.push_back(static_cast<uint8_t>(0xC0 | c.length / 2));
            out.push_back(static_cast<uint8_t>(minus & 0xFF));
            out.push_back(static_cast<uint8_t>(minus >> 8));
            counts.copy++;
            break;
        }
        case Kind::None:
            break;
    }
}

}  // namespace

std::vector<uint8_t> compress(const std::vector<uint8_t>& raw, TokenCounts& counts) {
    std::vector<uint8_t> out;
    std::vector<uint8_t> pending;
    MatchIndex index;
    index.prev.assign(raw.size(), kNone);
    size_t i = 0;
    while (i < raw.size()) {
        index_up_to(index, raw, i);
        Choice run = best_run(raw, i);
        Choice copy = best_copy(index, raw, i);
        // Runs win ties: they cost no more and need no earlier output.
        const Choice& pick = copy.gain > run.gain ? copy : run;
        if (pick.kind == Kind::None) {
            pending.push_back(raw[i++]);
            if (pending.size() == kMaxCount) flush_literal(out, pending, counts);
            continue;
        }
        // Pending bytes come earlier in the output than this token, so they must be written first.
        flush_literal(out, pending, counts);
        emit(out, raw, i, pick, counts);
        i += pick.length;
    }
    flush_literal(out, pending, counts);
    out.push_back(0x00);
    return out;
}
