// The format-blind encoder on every test format, one of each family it must
// learn and the stand-in's own. Each case starts from an image holding a
// stream made by the format's own compressor, and every stream the encoder
// returns is judged twice: run through the routine by the tests' own
// stepper, and read by the format's model, against the bytes the case
// asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "cpu/rom_image.h"
#include "encode/formats/format_image.h"
#include "encode/formats/test_formats.h"
#include "encode/set_encoder.h"
#include "support/file_bytes.h"
#include "support/routine_run.h"

namespace {

constexpr uint32_t kStream = 0x100000;
// Bytes no stream uses around the set's, so that a stray write shows.
constexpr uint8_t kFiller = 0x5A;

const TestFormat* all_formats() {
    return kTestFormats;
}

// Graphics as the stand-in drew them: the first 4 KiB of one set.
std::vector<uint8_t> sample_set() {
    std::vector<uint8_t> set =
        read_bytes(std::string(GFXRIP_STANDIN_DIR) + "/expected/GFX Files/Levels/Water Corals.GFX");
    set.resize(4096);
    return set;
}

class Encoder : public ::testing::TestWithParam<size_t> {
   protected:
    const TestFormat& format() const { return all_formats()[GetParam()]; }

    void SetUp() override {
        original = sample_set();
        ASSERT_EQ(original.size(), 4096u);
        stream = format().compress(original);
        image = format_test_image(format(), kStream, stream, kFiller);
        ASSERT_FALSE(image.empty());
        rom_load(image);
        ASSERT_EQ(decode(image), original) << "the format's own stream";
    }

    SetEncoding encode(const std::vector<uint8_t>& target, uint32_t extra = 0,
                       std::vector<std::pair<uint32_t, uint32_t>> pinned = {}) {
        SetRequest request;
        request.offset = kStream;
        request.target = target;
        request.start_cells.assign(256, 0);
        request.extra_space = extra;
        request.pinned = std::move(pinned);
        SetEncoding made = encode_set(request);
        EXPECT_TRUE(ROM.bytes == image) << "the search left the image changed";
        return made;
    }

    // What the routine makes of the image with the stream written in; the
    // format's model must make the same.
    std::vector<uint8_t> decode(const std::vector<uint8_t>& with) {
        rom_load(with);
        const RoutineRun run = run_routine(kStream, original.size(), 20'000'000);
        rom_load(image);
        const FormatDecoding model = format().decode(with, kStream, original.size());
        EXPECT_EQ(model.problem, "") << "the model refuses the stream";
        EXPECT_TRUE(model.output == run.output) << "the model and the routine differ";
        return run.result == 2 ? run.output : std::vector<uint8_t>{};
    }

    std::vector<uint8_t> written(const SetEncoding& made) const {
        std::vector<uint8_t> with = image;
        std::copy(made.stream.begin(), made.stream.end(), with.begin() + kStream);
        return with;
    }

    std::vector<uint8_t> original, stream, image;
};

// A few pixels of one tile: two rows of its first two planes. A format's
// compressor may leave no room to spare (an optimal one, or one nearly so),
// so the stream is given a little free space after it.
TEST_P(Encoder, FitsAnEditOfATileKeepingTheStreamBeforeIt) {
    std::vector<uint8_t> edited = original;
    for (size_t k = 4; k < 8; ++k) edited[100 * 32 + k] ^= 0x18;
    constexpr uint32_t extra = 64;
    const SetEncoding made = encode(edited, extra);
    ASSERT_EQ(made.problem, "");
    EXPECT_EQ(made.original_size, stream.size());
    EXPECT_LE(made.stream.size(), stream.size() + extra);
    EXPECT_EQ(decode(written(made)), edited);
    // The stream before the edit's token is kept as it was.
    size_t same = 0;
    while (same < made.stream.size() && made.stream[same] == stream[same]) ++same;
    EXPECT_GT(same, stream.size() / 4) << made.way;
}

// Smaller than a greedy compressor, and within 2 % of an optimal one.
TEST_P(Encoder, ReencodesAWholeSetAsTightlyAsItsFormatAllows) {
    SetRequest request;
    request.offset = kStream;
    request.target = original;
    request.start_cells.assign(256, 0);
    request.extra_space = 4096;
    request.from_start = true;
    const SetEncoding made = encode_set(request);
    ASSERT_EQ(made.problem, "");
    if (format().optimal) {
        EXPECT_LE(made.stream.size(), stream.size() + stream.size() / 50);
    } else {
        EXPECT_LT(made.stream.size(), stream.size());
    }
    EXPECT_EQ(decode(written(made)), original);
}

TEST_P(Encoder, RefusesAnEditThatCannotFitWithItsSizes) {
    std::vector<uint8_t> noisy = original;
    uint32_t s = 12345;
    for (size_t k = 0; k < 2048; ++k) {
        s = s * 1103515245u + 12345u;
        noisy[k] = static_cast<uint8_t>(s >> 16);
    }
    const SetEncoding made = encode(noisy);
    EXPECT_EQ(made.problem, "it does not fit");
    EXPECT_TRUE(made.stream.empty());
    EXPECT_EQ(made.space, stream.size());
    EXPECT_GT(made.needed, made.space);
}

TEST_P(Encoder, RunsIntoFreeSpaceOnlyWhenGivenIt) {
    std::vector<uint8_t> edited = original;
    uint32_t s = 777;
    for (size_t k = 2048; k < 2048 + 256; ++k) {
        s = s * 1103515245u + 12345u;
        edited[k] = static_cast<uint8_t>(s >> 16);
    }
    EXPECT_EQ(encode(edited).problem, "it does not fit");
    const SetEncoding made = encode(edited, 1024);
    ASSERT_EQ(made.problem, "");
    EXPECT_GT(made.stream.size(), stream.size());
    EXPECT_LE(made.stream.size(), stream.size() + 1024);
    EXPECT_EQ(decode(written(made)), edited);
}

// Bytes another resource holds inside the stream keep their values, or the
// edit is refused saying so.
TEST_P(Encoder, KeepsBytesOthersHoldInTheStream) {
    std::vector<uint8_t> edited = original;
    for (size_t k = 0; k < 32; ++k) edited[k] ^= 0x0F;
    // Room for the edit to grow into, so that only the pinned bytes decide.
    constexpr uint32_t kRoom = 256;
    const SetEncoding made = encode(edited, kRoom, {{kStream, kStream + 8}});
    if (made.problem.empty()) {
        ASSERT_GE(made.stream.size(), 8u);
        EXPECT_TRUE(std::equal(made.stream.begin(), made.stream.begin() + 8, stream.begin()));
        EXPECT_EQ(decode(written(made)), edited);
    } else {
        EXPECT_TRUE(made.pinned_in_way) << made.problem;
    }
    const SetEncoding free = encode(edited, kRoom);
    ASSERT_EQ(free.problem, "");
    EXPECT_FALSE(std::equal(free.stream.begin(), free.stream.begin() + 8, stream.begin()))
        << "without the pin the first token changes";
}

INSTANTIATE_TEST_SUITE_P(Formats, Encoder, ::testing::Range(size_t{0}, kTestFormatCount),
                         [](const auto& param) {
                             return std::string(kTestFormats[param.param].name);
                         });

}  // namespace
