/*
 * Flattens a job's result into a byte string and rebuilds it. The bytes carry no field names or
 * tags, so encode and decode must handle the same fields in the same order. Reader keeps a
 * position and a failure flag, which decode looks at once at the end instead of after each field.
 */
#include "render/tile_set_result_bytes.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Numbers as 4 bytes in the host's order (both ends are the same program on
// the same machine); strings as their length, then their bytes.
struct Writer {
    std::string bytes;

    void put(int32_t value) { bytes.append(reinterpret_cast<const char*>(&value), sizeof value); }
    void put(const std::string& text) {
        put(static_cast<int32_t>(text.size()));
        bytes += text;
    }
    // The count comes first, then each text with its own length: one note "ab" takes 4 + 4 + 2 =
    // 10 bytes.
    void put(const std::vector<std::string>& texts) {
        put(static_cast<int32_t>(texts.size()));
        for (const std::string& text : texts) put(text);
    }
};

// Once ok is false it stays false, so a chain of get calls can run on and be judged at the end. at
// moves only past bytes that were there, so bytes.size() - at cannot wrap around.
struct Reader {
    const std::string& bytes;
    size_t at = 0;
    bool ok = true;

    void get(int32_t& value) {
        if (bytes.size() - at < sizeof value) {
            ok = false;
            return;
        }
        std::memcpy(&value, bytes.data() + at, sizeof value);
        at += sizeof value;
    }
    void get(std::string& text) {
        // The size is tested for its sign before the cast to size_t, where a negative length would
        // look like a huge one.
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
    // Starts outside the accepted range, so a missing outcome is refused by the range check below
    // as well.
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
    // The number is checked before it is cast to the enum. The test takes Written and NoRoom as
    // the lowest and highest values, so an outcome added outside them would be refused.
    if (map_outcome < static_cast<int32_t>(ExportOutcome::Written) ||
        map_outcome > static_cast<int32_t>(ExportOutcome::NoRoom)) {
        return false;
    }
    result.map.outcome = static_cast<ExportOutcome>(map_outcome);
    if (outcome < static_cast<int32_t>(TileSetOutcome::Rendered) ||
        outcome > static_cast<int32_t>(TileSetOutcome::Failed)) {
        return false;
    }
    result.outcome = static_cast<TileSetOutcome>(outcome);
    // Bytes left over count as an error too, as they mean the two ends disagree about the fields.
    return in.ok && in.at == bytes.size();
}
