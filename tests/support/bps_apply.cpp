/*
 * Applies a BPS patch to a source held in memory and returns either the rebuilt target or a
 * problem text. The three CRC-32s in the last 12 bytes frame the work: the patch's own and the
 * source's are checked before anything is decoded, the target's once the actions have run. Between
 * them a Reader walks the header and the actions, stopping short of those 12 bytes. Its failure
 * flag sticks, so callers may read several values and test it once.
 */
#include "support/bps_apply.h"

#include <zlib.h>

namespace {

uint32_t crc_of(const uint8_t* data, size_t size) {
    return static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), data, static_cast<uInt>(size)));
}

uint32_t le32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

struct Reader {
    const std::vector<uint8_t>& bytes;
    size_t at;
    size_t end;
    bool failed = false;

    uint8_t byte() {
        if (at >= end) {
            failed = true;
            return 0;
        }
        return bytes[at++];
    }
    // data = 0; shift = 1; loop { x = next; data += (x & 0x7f) * shift;
    // if (x & 0x80) break; shift <<= 7; data += shift; }
    uint64_t number() {
        uint64_t data = 0, shift = 1;
        for (int i = 0; i < 10 && !failed; ++i) {
            const uint8_t x = byte();
            data += (x & 0x7F) * shift;
            if (x & 0x80) return data;
            shift <<= 7;
            data += shift;
        }
        failed = true;
        return 0;
    }
};

// The target stays empty, so output built before the error is dropped.
BpsApplied failure(const std::string& problem) {
    BpsApplied applied;
    applied.problem = problem;
    return applied;
}

}  // namespace

BpsApplied apply_bps(const std::vector<uint8_t>& source, const std::vector<uint8_t>& patch) {
    if (patch.size() < 4 + 12 || patch[0] != 'B' || patch[1] != 'P' || patch[2] != 'S' ||
        patch[3] != '1') {
        return failure("not a BPS patch");
    }
    const size_t footer = patch.size() - 12;
    if (le32(&patch[footer + 8]) != crc_of(patch.data(), footer + 8)) {
        return failure("the patch's own CRC-32 does not hold");
    }
    if (le32(&patch[footer]) != crc_of(source.data(), source.size())) {
        return failure("the source's CRC-32 does not match");
    }
    Reader in{patch, 4, footer};
    const uint64_t source_size = in.number();
    const uint64_t target_size = in.number();
    const uint64_t metadata = in.number();
    // Reader keeps at no higher than end, so the subtraction cannot wrap.
    if (in.failed || source_size != source.size() || metadata > footer - in.at) {
        return failure("a bad header");
    }
    in.at += metadata;
    BpsApplied applied;
    std::vector<uint8_t>& out = applied.target;
    // Each copy kind keeps its own cursor across actions, since offsets are relative to where its
    // last copy ended.
    int64_t source_cursor = 0, target_cursor = 0;
    while (in.at < footer && !in.failed) {
        const uint64_t action = in.number();
        // The low two bits pick the action, the rest is length less one: 9 is a TargetRead of 3
        // bytes.
        const uint64_t length = (action >> 2) + 1;
        if (out.size() + length > target_size) return failure("an action past the target's end");
        switch (action & 3) {
            // Reads at the output's own position and moves neither cursor.
            case 0:  // SourceRead
                if (out.size() + length > source.size()) return failure("a read past the source");
                out.insert(out.end(), source.begin() + static_cast<long>(out.size()),
                           source.begin() + static_cast<long>(out.size() + length));
                break;
            case 1:  // TargetRead
                for (uint64_t i = 0; i < length; ++i) out.push_back(in.byte());
                break;
            case 2:
            case 3: {  // SourceCopy, TargetCopy
                const uint64_t offset = in.number();
                // The lowest bit is the sign: 5 moves back 2, 4 moves forward 2.
                const int64_t delta = static_cast<int64_t>(offset >> 1) * ((offset & 1) ? -1 : 1);
                int64_t& cursor = (action & 3) == 2 ? source_cursor : target_cursor;
                cursor += delta;
                for (uint64_t i = 0; i < length; ++i, ++cursor) {
                    if ((action & 3) == 2) {
                        if (cursor < 0 || static_cast<size_t>(cursor) >= source.size()) {
                            return failure("a copy outside the source");
                        }
                        out.push_back(source[static_cast<size_t>(cursor)]);
                    } else {
                        // Checked per byte because out grows during the copy: starting at its last
                        // byte repeats that byte length times.
                        if (cursor < 0 || static_cast<size_t>(cursor) >= out.size()) {
                            return failure("a copy outside the target written");
                        }
                        out.push_back(out[static_cast<size_t>(cursor)]);
                    }
                }
                break;
            }
        }
    }
    if (in.failed || out.size() != target_size) return failure("the actions end early");
    if (le32(&patch[footer + 4]) != crc_of(out.data(), out.size())) {
        return failure("the target's CRC-32 does not match");
    }
    return applied;
}
