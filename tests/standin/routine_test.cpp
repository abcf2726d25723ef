// Runs the stand-in image's decompression routine in the interpreter, the
// way the decompression job does, and compares what it stores with the
// bytes the image builder compressed.
#include <gtest/gtest.h>

#include <bitset>
#include <cctype>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "cpu/rom_image.h"
#include "cpu/state.h"  // result codes
#include "standin/catalogue.h"
#include "standin_files.h"
#include "support/routine_run.h"

namespace standin {
// Names a failing case by its file rather than by its bytes.
void PrintTo(const ExtractJob& job, std::ostream* os) {
    *os << job.path;
}
}  // namespace standin

namespace {

using standin::ExtractJob;

// The compressed level sets, in catalogue order.
std::vector<ExtractJob> packed_sets() {
    std::vector<ExtractJob> sets;
    for (const ExtractJob& job : standin::kGraphicsJobs)
        if (job.kind == standin::JobKind::Decompress) sets.push_back(job);
    return sets;
}

// The 34 opcodes the interpreter accepts.
const uint8_t kAcceptedOpcodes[] = {
    0x0A, 0x29, 0x3A, 0x4C, 0x5A, 0x60, 0x65, 0x7A, 0x80, 0x84, 0x85, 0x86,
    0x88, 0x9F, 0xA2, 0xA4, 0xA5, 0xA6, 0xA8, 0xA9, 0xAB, 0xB9, 0xBB, 0xBF,
    0xC2, 0xC8, 0xC9, 0xD0, 0xDA, 0xE2, 0xE8, 0xEB, 0xF0, 0xFA,
};

// Far above the few hundred thousand steps a set takes; only a routine that
// loops for ever reaches it.
constexpr int64_t kStepBound = 20'000'000;

void load_standin_image() {
    std::vector<uint8_t> image = read_bytes(standin_path(kImageName));
    ASSERT_FALSE(image.empty());
    rom_load(std::move(image));
}

RoutineRun run_set(const ExtractJob& set) {
    return run_routine(static_cast<int32_t>(set.offset), static_cast<size_t>(set.size), kStepBound,
                       true);
}

class PackedSetTest : public ::testing::TestWithParam<ExtractJob> {
   protected:
    static void SetUpTestSuite() { load_standin_image(); }
    static void TearDownTestSuite() { rom_close(); }
};

TEST_P(PackedSetTest, RoutineUnpacksTheCompressedBytes) {
    const ExtractJob& set = GetParam();
    RoutineRun run = run_set(set);
    ASSERT_EQ(run.result, STEP_RETURNED) << "the routine did not return";
    std::vector<uint8_t> expected = read_bytes(expected_path(set.path));
    ASSERT_EQ(expected.size(), static_cast<size_t>(set.size));
    ASSERT_EQ(run.output.size(), expected.size());
    size_t first_difference = 0;
    while (first_difference < expected.size() &&
           run.output[first_difference] == expected[first_difference])
        first_difference++;
    EXPECT_EQ(first_difference, expected.size()) << "first wrong byte at " << first_difference;
    // Every byte is stored once, so the progress bar ends full.
    EXPECT_EQ(run.bytes_stored, set.size);
}

std::string set_name(const ::testing::TestParamInfo<ExtractJob>& info) {
    std::string name;
    for (const char* c = info.param.path + sizeof "GFX Files/Levels/" - 1; *c != '.'; c++)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(AllSets, PackedSetTest, ::testing::ValuesIn(packed_sets()), set_name);

// The interpreter's 34 handlers are only all proven on the image if the
// routine reaches each of them somewhere across the sets.
TEST(StandinRoutine, ExecutesEveryAcceptedOpcodeAcrossTheSets) {
    load_standin_image();
    std::bitset<256> executed;
    const std::vector<ExtractJob> sets = packed_sets();
    ASSERT_EQ(sets.size(), 13u);
    for (const ExtractJob& set : sets) {
        RoutineRun run = run_set(set);
        ASSERT_EQ(run.result, STEP_RETURNED) << set.path;
        executed |= run.executed;
    }
    rom_close();
    std::bitset<256> accepted;
    for (uint8_t op : kAcceptedOpcodes) accepted.set(op);
    for (int op = 0; op < 256; op++)
        EXPECT_EQ(executed.test(op), accepted.test(op)) << "opcode " << std::hex << op;
}

}  // namespace
