// Runs the stand-in image's decompression routine in the interpreter, the
// way the decompression job does, and compares what it stores with the
// bytes the image builder compressed.
#include <gtest/gtest.h>

#include <bitset>
#include <cctype>
#include <ostream>
#include <string>

#include "cpu/rom_image.h"
#include "cpu/state.h"  // result codes
#include "standin/standin_files.h"
#include "support/routine_run.h"

namespace {

struct PackedSet {
    const char* path;
    int32_t size;
    int32_t offset;
};

const PackedSet kPackedSets[] = {
    {"GFX Files/Levels/Jungles.GFX", 27968, 0x158FC0},
    {"GFX Files/Levels/Caves.GFX", 28064, 0x1C0000},
    {"GFX Files/Levels/Mine Shafts.GFX", 23392, 0x2417F0},
    {"GFX Files/Levels/Mines.GFX", 24704, 0x250000},
    {"GFX Files/Levels/Factories.GFX", 29056, 0x2B0000},
    {"GFX Files/Levels/Water Corals.GFX", 17120, 0x3A842F},
    {"GFX Files/Levels/Temples.GFX", 20000, 0x273BDE},
    {"GFX Files/Levels/Snow Glaciers.GFX", 27296, 0x3A219E},
    {"GFX Files/Levels/Ice Caves.GFX", 32320, 0x180000},
    {"GFX Files/Levels/Mine Carts.GFX", 25216, 0x1D9CCE},
    {"GFX Files/Levels/Tree Towns.GFX", 19136, 0x310000},
    {"GFX Files/Levels/Forests.GFX", 32480, 0x231180},
    {"GFX Files/Levels/Boss Lairs.GFX", 22624, 0x88864},
};

void PrintTo(const PackedSet& set, std::ostream* os) {
    *os << set.path;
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

RoutineRun run_set(const PackedSet& set) {
    return run_routine(set.offset, static_cast<size_t>(set.size), kStepBound, true);
}

class PackedSetTest : public ::testing::TestWithParam<PackedSet> {
   protected:
    static void SetUpTestSuite() { ASSERT_TRUE(rom_open(standin_path(kImageName).c_str())); }
    static void TearDownTestSuite() { rom_close(); }
};

TEST_P(PackedSetTest, RoutineUnpacksTheCompressedBytes) {
    const PackedSet& set = GetParam();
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

std::string set_name(const ::testing::TestParamInfo<PackedSet>& info) {
    std::string name;
    for (const char* c = info.param.path + sizeof "GFX Files/Levels/" - 1; *c != '.'; c++)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(AllSets, PackedSetTest, ::testing::ValuesIn(kPackedSets), set_name);

// The interpreter's 34 handlers are only all proven on the image if the
// routine reaches each of them somewhere across the sets.
TEST(StandinRoutine, ExecutesEveryAcceptedOpcodeAcrossTheSets) {
    ASSERT_TRUE(rom_open(standin_path(kImageName).c_str()));
    std::bitset<256> executed;
    for (const PackedSet& set : kPackedSets) {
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
