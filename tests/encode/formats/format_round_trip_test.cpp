// Every test format on the stand-in's level sets and on made-up sets: the
// routine, run by the interpreter on the compressor's stream, returns
// having made exactly the raw bytes and read nothing but its stream (and
// what its format reads outside it), and the format's model decodes the
// same stream to the same bytes, reading the same stream bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "app/image_check.h"
#include "cpu/access_watch.h"
#include "cpu/rom_image.h"
#include "cpu/state.h"
#include "encode/formats/format_image.h"
#include "encode/formats/test_formats.h"
#include "extract/decompress_job.h"
#include "support/file_bytes.h"
#include "support/routine_run.h"

void PrintTo(const TestFormat& format, std::ostream* os) {
    *os << format.name;
}

namespace {

constexpr uint32_t kImageSize = 0x400000;
constexpr uint32_t kStream = 0x100000;
// Bytes no stream uses around the set's, so that a stray read shows.
constexpr uint8_t kFiller = 0x5A;
constexpr uint64_t kStepBound = 50'000'000;

bool read_allowed(const TestFormat& format, uint32_t offset, size_t stream_size, uint32_t read) {
    if (read >= offset && read < offset + stream_size) return true;
    if (format.outside == nullptr) return false;
    const FormatOutside outside = format.outside(offset);
    return read >= outside.offset && read < outside.offset + outside.bytes.size();
}

// The image must be loaded, with the stream at offset.
void expect_round_trip(const TestFormat& format, const std::vector<uint8_t>& image, uint32_t offset,
                       const std::vector<uint8_t>& raw, size_t stream_size) {
    AccessWatch watch;
    access_watch = &watch;
    const RoutineRun run = run_routine(static_cast<int32_t>(offset), raw.size(), kStepBound);
    access_watch = nullptr;
    EXPECT_EQ(run.result, 2) << "the routine did not return";
    EXPECT_TRUE(run.output == raw) << "the routine made other bytes";
    EXPECT_EQ(static_cast<size_t>(run.bytes_stored), raw.size());
    EXPECT_LE(watch.write_end, raw.size()) << "a store past the set's size";
    const auto stray = std::find_if(
        watch.data_reads.begin(), watch.data_reads.end(),
        [&](uint32_t read) { return !read_allowed(format, offset, stream_size, read); });
    EXPECT_TRUE(stray == watch.data_reads.end())
        << "read at 0x" << std::hex << *stray << ", the stream being at 0x" << offset;
    uint32_t last_read = offset;
    for (uint32_t read : watch.data_reads)
        if (read >= offset && read < offset + stream_size) last_read = std::max(last_read, read);
    EXPECT_EQ(last_read, offset + stream_size - 1) << "the stream's last byte goes unread";

    const FormatDecoding model = format.decode(image, offset, raw.size());
    EXPECT_EQ(model.problem, "");
    EXPECT_TRUE(model.output == raw) << "the model made other bytes";
    EXPECT_EQ(model.stream_length, stream_size);
}

class FormatRoundTrip : public ::testing::TestWithParam<TestFormat> {};

TEST_P(FormatRoundTrip, RemakesEveryStandinSetFromItsImage) {
    const TestFormat& format = GetParam();
    const FormatImage made = format_image(format);
    ASSERT_EQ(made.image.size(), kImageSize) << made.problem;
    EXPECT_EQ(made.problem, "");
    // The program takes it as it takes the stand-in: no error, no warning.
    const ImageCheck check = check_image(made.image.data(), made.image.size());
    EXPECT_TRUE(check.checksum_ok);
    EXPECT_EQ(check.error + check.warning, "");
    ASSERT_EQ(made.sets.size(), 13u);
    rom_load(made.image);
    std::printf("%s\n", format.name);
    for (const FormatSetStream& set : made.sets) {
        SCOPED_TRACE(set.path);
        std::printf("  %-36s %6zu %6zu\n", set.path, set.raw_size, set.stream_size);
        const std::vector<uint8_t> raw =
            read_bytes(std::string(GFXRIP_STANDIN_DIR) + "/expected/" + set.path);
        ASSERT_EQ(raw.size(), set.raw_size);
        EXPECT_LT(set.stream_size, raw.size() / 2) << "graphics should compress";
        expect_round_trip(format, made.image, set.offset, raw, set.stream_size);
        // And the program's own extraction makes the same bytes.
        std::vector<uint8_t> extracted;
        EXPECT_TRUE(decompress_in_memory(static_cast<int32_t>(raw.size()),
                                         static_cast<int32_t>(set.offset), extracted)
                        .written());
        EXPECT_TRUE(extracted == raw);
    }
}

struct MadeUpSet {
    const char* name;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> random_bytes(size_t size, uint32_t seed) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t& byte : bytes) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(seed >> 16);
    }
    return bytes;
}

std::vector<MadeUpSet> made_up_sets() {
    std::vector<uint8_t> ramp(3000);
    for (size_t k = 0; k < ramp.size(); k++) ramp[k] = static_cast<uint8_t>(k);
    // A pattern far longer than any short length, repeated at a distance
    // no one-byte field reaches, with runs of one byte between.
    const std::vector<uint8_t> pattern = random_bytes(300, 7);
    std::vector<uint8_t> repeats;
    for (int k = 0; k < 20; k++) {
        repeats.insert(repeats.end(), pattern.begin(), pattern.end());
        repeats.insert(repeats.end(), 90 + static_cast<size_t>(k), static_cast<uint8_t>(k * 13));
    }
    return {
        {"zeros", std::vector<uint8_t>(4096, 0)},
        {"ramp", ramp},
        {"random", random_bytes(2000, 99)},
        {"one byte", {0x7C}},
        {"long repeats", repeats},
        {"ones", std::vector<uint8_t>(20000, 0xFF)},
    };
}

TEST_P(FormatRoundTrip, RemakesMadeUpSets) {
    const TestFormat& format = GetParam();
    EXPECT_LT(read_bytes(format.routine).size(), 0x400u);
    // The cells keep what an earlier run left in them; a routine that holds
    // state in them between passes must start afresh whatever that is.
    const int32_t earlier_cells[] = {0x0000, 0x8000, 0x0001, 0x7FFF, 0x00F0};
    size_t case_number = 0;
    for (const MadeUpSet& set : made_up_sets()) {
        SCOPED_TRACE(set.name);
        const int32_t earlier = earlier_cells[case_number++ % std::size(earlier_cells)];
        std::fill(std::begin(exrammemory), std::end(exrammemory), earlier);
        XStack = YStack = static_cast<uint32_t>(earlier);
        const std::vector<uint8_t> stream = format.compress(set.bytes);
        ASSERT_LE(stream.size(), 0x10000u);
        const std::vector<uint8_t> image = format_test_image(format, kStream, stream, kFiller);
        ASSERT_EQ(image.size(), kImageSize);
        rom_load(image);
        expect_round_trip(format, image, kStream, set.bytes, stream.size());
    }
}

// Streams no compressor makes, with tokens and fields a compressor avoids:
// random bytes, half of them zero so that ends and short fields come up.
// Wherever the model takes one as the format's, the routine must make the
// same bytes from it and read the same stream bytes.
TEST_P(FormatRoundTrip, AgreesWithItsModelOnRandomStreams) {
    const TestFormat& format = GetParam();
    const std::vector<uint8_t> image = format_test_image(format, kStream, {}, kFiller);
    ASSERT_EQ(image.size(), kImageSize);
    constexpr size_t kSizeLimit = 8192;
    // Loaded once: each trial writes its stream into the loaded image.
    rom_load(image);
    std::vector<uint8_t>& loaded = ROM.bytes;
    size_t taken = 0;
    uint32_t seed = 2024;
    for (int trial = 0; trial < 4000; trial++) {
        for (size_t k = 0; k < 48; k++) {
            seed = seed * 1103515245u + 12345u;
            loaded[kStream + k] = (seed >> 30) < 2 ? 0 : static_cast<uint8_t>(seed >> 16);
        }
        const FormatDecoding model = format.decode(loaded, kStream, kSizeLimit);
        if (!model.problem.empty() || model.output.empty() || model.stream_length > 48) continue;
        taken++;
        SCOPED_TRACE("trial " + std::to_string(trial));
        expect_round_trip(format, loaded, kStream, model.output, model.stream_length);
        if (HasFailure()) break;
    }
    EXPECT_GE(taken, 20u) << "too few random streams were the format's to compare";
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatRoundTrip,
                         ::testing::ValuesIn(kTestFormats, kTestFormats + kTestFormatCount),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
