// The encoder on random edits of a small set, for every test format: one
// of each family it must learn and the stand-in's own. Whatever the edit,
// it gives a stream that fits the set's space and that the routine (run as
// an extraction runs it) and the format's own model both turn into exactly
// the edited set, or it refuses; it never gives a wrong stream, and it
// leaves the image as it found it.
//
// Input: a byte that picks the format, then triples (position low, position
// high, value), each setting one byte of the set. The set is the first
// 256 bytes of a stand-in level set, its stream made by the format's own
// compressor, over a filler image with the format's routine at its entry.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cpu/rom_image.h"
#include "cpu/state.h"
#include "encode/formats/format_image.h"
#include "encode/formats/test_formats.h"
#include "encode/set_encoder.h"
#include "extract/decompress_job.h"
#include "support/fuzz_check.h"
#include "support/whole_file.h"

namespace {

constexpr uint32_t kStream = 0x100000;
// Small enough for thousands of searches a minute on one core.
constexpr size_t kSetSize = 256;
constexpr uint8_t kFiller = 0x5A;
// Instructions one search may run: an edit the searches cannot place
// within them is refused, which the checks allow.
constexpr uint64_t kStepBudget = 1'000'000;

struct Ground {
    std::vector<uint8_t> image;
    size_t stream = 0;
};

std::vector<uint8_t> sample_set() {
    std::vector<uint8_t> set =
        read_whole_file(std::string(GFXRIP_STANDIN_DIR) + "/expected/GFX Files/Levels/Caves.GFX");
    FUZZ_CHECK(set.size() >= 4096);
    // A stretch with repeats and plain bytes both.
    return std::vector<uint8_t>(set.begin() + 2048, set.begin() + 2048 + kSetSize);
}

std::vector<Ground> make_grounds(const std::vector<uint8_t>& set) {
    std::vector<Ground> grounds;
    for (size_t f = 0; f < kTestFormatCount; ++f) {
        const std::vector<uint8_t> stream = kTestFormats[f].compress(set);
        Ground g;
        g.image = format_test_image(kTestFormats[f], kStream, stream, kFiller);
        FUZZ_CHECK(!g.image.empty());
        g.stream = stream.size();
        grounds.push_back(std::move(g));
    }
    return grounds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> set = sample_set();
    static const std::vector<Ground> grounds = make_grounds(set);
    if (size == 0) return 0;
    const size_t f = data[0] % kTestFormatCount;
    const Ground& ground = grounds[f];
    rom_load(ground.image);
    SetRequest request;
    request.offset = kStream;
    request.target = set;
    request.start_cells.assign(256, 0);
    request.step_budget = kStepBudget;
    for (size_t i = 1; i + 3 <= size; i += 3) {
        request.target[(data[i] | data[i + 1] << 8) % kSetSize] = data[i + 2];
    }
    const SetEncoding made = encode_set(request);
    FUZZ_CHECK(ROM.bytes == ground.image);
    FUZZ_CHECK(made.original_size == ground.stream);
    if (!made.problem.empty()) {
        FUZZ_CHECK(made.stream.empty());
        return 0;
    }
    FUZZ_CHECK(made.stream.size() <= made.space && made.space == ground.stream);
    // The stream laid in, decompressed as an extraction does, and by the model.
    std::copy(made.stream.begin(), made.stream.end(), ROM.bytes.begin() + kStream);
    std::memset(exrammemory, 0, sizeof exrammemory);
    std::vector<uint8_t> out;
    const JobResult result = decompress_in_memory(kSetSize, kStream, out);
    const FormatDecoding model = kTestFormats[f].decode(ROM.bytes, kStream, kSetSize);
    FUZZ_CHECK(result.written());
    FUZZ_CHECK(out == request.target);
    FUZZ_CHECK(model.problem.empty() && model.output == request.target);
    return 0;
}
