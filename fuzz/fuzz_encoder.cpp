// The encoder on random edits of a small set: whatever the edit, it gives a
// stream that fits the set's space and that the routine (run as an
// extraction runs it) turns into exactly the edited set, or it refuses; it
// never gives a wrong stream, and it leaves the image as it found it.
//
// Input: triples (position low, position high, value), each setting one
// byte of the set. The set is the first 1 KiB of a stand-in level set, its
// stream made by the stand-in's compressor, over a zeroed image with the
// stand-in's routine at its entry.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cpu/rom_image.h"
#include "cpu/state.h"
#include "encode/set_encoder.h"
#include "extract/decompress_job.h"
#include "standin/catalogue.h"
#include "standin/compress.h"
#include "support/fuzz_check.h"
#include "support/whole_file.h"

namespace {

constexpr size_t kImageSize = 4u << 20;
constexpr uint32_t kStream = 0x100000;
constexpr size_t kSetSize = 1024;
// The routine's code is no longer than this.
constexpr size_t kRoutineBytes = 0x400;

struct Ground {
    std::vector<uint8_t> image;
    std::vector<uint8_t> set;
    size_t stream = 0;
};

Ground make_ground() {
    Ground g;
    const std::vector<uint8_t> standin =
        read_whole_file(std::string(GFXRIP_STANDIN_DIR) + "/" + standin::kImageName);
    FUZZ_CHECK(standin.size() == kImageSize);
    g.image.assign(kImageSize, 0);
    std::copy_n(standin.begin() + standin::kRoutineOffset, kRoutineBytes,
                g.image.begin() + standin::kRoutineOffset);
    // A level set as the stand-in's own routine gives it.
    rom_load(standin);
    for (const standin::ExtractJob& job : standin::kGraphicsJobs) {
        if (job.kind != standin::JobKind::Decompress) continue;
        decompress_in_memory(job.size, static_cast<int32_t>(job.offset), g.set);
        break;
    }
    FUZZ_CHECK(g.set.size() >= kSetSize);
    g.set.resize(kSetSize);
    TokenCounts counts;
    const std::vector<uint8_t> stream = compress(g.set, counts);
    std::copy(stream.begin(), stream.end(), g.image.begin() + kStream);
    g.stream = stream.size();
    return g;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Ground ground = make_ground();
    static const bool loaded = (rom_load(ground.image), true);
    (void)loaded;
    SetRequest request;
    request.offset = kStream;
    request.target = ground.set;
    request.start_cells.assign(256, 0);
    for (size_t i = 0; i + 3 <= size; i += 3) {
        request.target[(data[i] | data[i + 1] << 8) % kSetSize] = data[i + 2];
    }
    const SetEncoding made = encode_set(request);
    FUZZ_CHECK(ROM.bytes == ground.image);
    FUZZ_CHECK(made.original_size == ground.stream);
    if (!made.problem.empty()) {
        FUZZ_CHECK(made.stream.empty());
        FUZZ_CHECK(made.needed == 0 || made.needed > made.space);
        return 0;
    }
    FUZZ_CHECK(made.stream.size() <= made.space && made.space == ground.stream);
    // The stream laid in, decompressed as an extraction does, and taken out.
    std::copy(made.stream.begin(), made.stream.end(), ROM.bytes.begin() + kStream);
    std::memset(exrammemory, 0, sizeof exrammemory);
    std::vector<uint8_t> out;
    const JobResult result = decompress_in_memory(kSetSize, kStream, out);
    std::copy_n(ground.image.begin() + kStream, made.stream.size(), ROM.bytes.begin() + kStream);
    FUZZ_CHECK(result.written());
    FUZZ_CHECK(out == request.target);
    return 0;
}
