/*
 * Turns a TileSetResult into bytes and back, and wraps those bytes in a frame of length, job
 * number and body. The encoder and the decoder walk the same fields in the same order with nothing
 * between them to tell them apart, so a change on one side alone misreads what follows. The
 * decoder runs its whole chain of reads and looks at the reader's ok at the end, together with
 * whether the bytes were used up. The frame reader judges the length first, then waits for the
 * rest, then decodes.
 */
#include "render/result_frames.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A frame is far smaller; anything bigger is a worker gone wrong.
constexpr uint32_t kMaxFrame = 1u << 20;

// Numbers as 4 bytes in the host's order (both ends are the same program on
// the same machine); strings as their length, then their bytes.
struct Writer {
    std::string bytes;

    void put(int32_t value) { bytes.append(reinterpret_cast<const char*>(&value), sizeof value); }
    void put(const std::string& text) {
        put(static_cast<int32_t>(text.size()));
        bytes += text;
    }
    void put(const std::vector<std::string>& texts) {
        put(static_cast<int32_t>(texts.size()));
        for (const std::string& text : texts) put(text);
    }
};

struct Reader {
    // A reference, so the string must outlive the reader. at never passes its size, which keeps
    // bytes.size() - at from wrapping round.
    const std::string& bytes;
    size_t at = 0;
    bool ok = true;

    void get(int32_t& value) {
        // A failed get leaves value and at as they were. ok never turns true again, so one short
        // field fails the whole decode.
        if (bytes.size() - at < sizeof value) {
            ok = false;
            return;
        }
        std::memcpy(&value, bytes.data() + at, sizeof value);
        at += sizeof value;
    }
    void get(std::string& text) {
        int32_t size = -1;
        get(size);
        if (!ok || size < 0 || bytes.size() - at < static_cast<size_t>(size)) {
            ok = false;
            return;
        }
        text.assign(bytes, at, static_cast<size_t>(size));
        at += static_cast<size_t>(size);
    }
    void get(std::vector<std::string>& texts) {
        int32_t count = -1;
        get(count);
        texts.clear();
        // Each text takes at least its length's 4 bytes.
        if (!ok || count < 0 || (bytes.size() - at) / sizeof count < static_cast<size_t>(count)) {
            ok = false;
            return;
        }
        // The count is bounded before this allocates: with 10 bytes left, 10 / 4 = 2, so a count
        // of 3 is refused.
        texts.resize(static_cast<size_t>(count));
        for (std::string& text : texts) get(text);
    }
};

}  // namespace

std::string encode_tile_set_result(const TileSetResult& result) {
    Writer out;
    out.put(static_cast<int32_t>(result.outcome));
    out.put(result.images_written);
    out.put(result.message);
    out.put(result.notes);
    out.put(result.sheet);
    out.put(result.tsx);
    out.put(static_cast<int32_t>(result.map.outcome));
    out.put(result.map.message);
    out.put(result.map.files_written);
    out.put(result.map_band_tiles);
    return out.bytes;
}

bool decode_tile_set_result(const std::string& bytes, TileSetResult& result) {
    Reader in{bytes};
    int32_t outcome = -1;
    in.get(outcome);
    in.get(result.images_written);
    in.get(result.message);
    in.get(result.notes);
    in.get(result.sheet);
    in.get(result.tsx);
    int32_t map_outcome = -1;
    in.get(map_outcome);
    in.get(result.map.message);
    in.get(result.map.files_written);
    in.get(result.map_band_tiles);
    if (map_outcome < static_cast<int32_t>(ExportOutcome::Written) ||
        map_outcome > static_cast<int32_t>(ExportOutcome::NoRoom)) {
        return false;
    }
    result.map.outcome = static_cast<ExportOutcome>(map_outcome);
    // Checked before the cast, as the number comes from outside. Rendered to Failed is 0 to 2, so
    // the -1 left by a failed get is refused too.
    if (outcome < static_cast<int32_t>(TileSetOutcome::Rendered) ||
        outcome > static_cast<int32_t>(TileSetOutcome::Failed)) {
        return false;
    }
    result.outcome = static_cast<TileSetOutcome>(outcome);
    return in.ok && in.at == bytes.size();
}

std::string result_frame(int32_t job, const TileSetResult& result) {
    const std::string body = encode_tile_set_result(result);
    // The length leaves itself out: a body of 60 bytes gives 64, in a frame of 68.
    const uint32_t size = static_cast<uint32_t>(sizeof job + body.size());
    std::string frame(reinterpret_cast<const char*>(&size), sizeof size);
    frame.append(reinterpret_cast<const char*>(&job), sizeof job);
    return frame + body;
}

FrameRead read_result_frame(const std::string& received, int32_t& job, TileSetResult& result) {
    uint32_t size = 0;
    if (received.size() < sizeof size) return FrameRead::Incomplete;
    std::memcpy(&size, received.data(), sizeof size);
    // Judged before waiting for the rest, so an impossible length is refused at once instead of
    // being taken for a frame still arriving.
    if (size < sizeof job || size > kMaxFrame) return FrameRead::Bad;
    // A worker sends one frame a job, and then waits for its next job.
    if (received.size() < sizeof size + size) return FrameRead::Incomplete;
    if (received.size() > sizeof size + size) return FrameRead::Bad;
    std::memcpy(&job, received.data() + sizeof size, sizeof job);
    const std::string body = received.substr(sizeof size + sizeof job);
    return decode_tile_set_result(body, result) ? FrameRead::Whole : FrameRead::Bad;
}
