// Instruction sequences assembled with ca65: where the order of instructions
// matters, and a whole decoder run from the routine's entry.
#include <string>

#include "cpu/output_file.h"
#include "cpu/rom_image.h"
#include "cpu/state.h"
#include "cpu_fixture.h"
#include "programs/rle.h"
#include "support/file_bytes.h"

namespace {

// Loads assembled programs from the test data folder, runs them in the emulator and checks the
// globals they leave behind. The short programs go to kCode and are checked through the cells and
// save cells. The decoder goes to kEntry, with a stream from rle_encode elsewhere in the image,
// and its output must equal the sample that was encoded. In both cases the image is filled first,
// then the reset is done, then the run.
std::vector<uint8_t> program(const char* name) {
    return read_bytes(std::string(GFXRIP_TEST_DATA_DIR) + "/" + name + ".bin");
}

class ProgramTest : public CpuTest {
   protected:
    // Runs a program placed at kCode from the reset state until it returns.
    void run_program(const char* name) {
        std::vector<uint8_t> code = program(name);
        ASSERT_FALSE(code.empty());
        put_rom(kCode, code);
        GFX_PROCESSOR_RESET(0);
        // The reset points ProgramCounter at kEntry, so this must come after it.
        ProgramCounter = kCode;
        // The limit makes a program that never returns fail here instead of hanging the test.
        ASSERT_EQ(STEP_RETURNED, run(1000));
    }
};

TEST_F(ProgramTest, PullsGiveTheLastPushEachTime) {
    run_program("stack_pairs");
    EXPECT_EQ(0x2222, exrammemory[0x01]);
    EXPECT_EQ(0x2222, exrammemory[0x02]);
    EXPECT_EQ(0x4444, exrammemory[0x03]);
    EXPECT_EQ(0x4444, exrammemory[0x04]);
    // Each save cell holds one value, which a pull leaves in place, so a second pull gives 0x2222
    // again and not an earlier push.
    EXPECT_EQ(0x2222u, XStack);
    EXPECT_EQ(0x4444u, YStack);
}

TEST_F(ProgramTest, CellsAreWholeValues) {
    // Set before the run because the reset keeps the cells. The 16-bit store to 0x30 must not
    // spill its high byte 0x12 into this neighbour, as it would in byte-addressed memory.
    exrammemory[0x31] = 0x0077;
    run_program("cell_widths");
    EXPECT_EQ(0x0034, exrammemory[0x10]) << "8-bit store";
    EXPECT_EQ(0x0034, exrammemory[0x20]) << "16-bit load of an 8-bit store";
    EXPECT_EQ(0x1234, exrammemory[0x30]) << "16-bit store";
    EXPECT_EQ(0x0077, exrammemory[0x40]) << "8-bit load from the next cell";
}

struct DecodeCase {
    const char* name;
    int32_t offset;  // where the compressed stream lies in the image
    size_t size;
    uint32_t seed;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class DecoderTest : public CpuTest, public testing::WithParamInterface<DecodeCase> {};

TEST_P(DecoderTest, RunFromTheEntryRebuildsTheData) {
    const DecodeCase& c = GetParam();
    std::vector<uint8_t> data = rle_sample(c.size, c.seed);
    std::vector<uint8_t> stream = rle_encode(data);
    std::vector<uint8_t> code = program("rle_decoder");
    ASSERT_FALSE(code.empty());
    // 0xEA is not among the emulated opcodes, so a jump outside the decoder ends the run instead
    // of passing unnoticed.
    ROM.bytes.assign(kCartridgeSize, 0xEA);
    put_rom(kEntry, code);
    put_rom(static_cast<uint32_t>(c.offset), stream);
    // Sized before the run, as the job does; the decoder reads its runs back.
    GFX.bytes.assign(data.size(), 0);
    // The reset leaves this counter alone, so it has to be cleared here for the total below to
    // hold.
    number_of_bytes_writen = 0;

    GFX_PROCESSOR_RESET(c.offset);
    uint64_t steps = 0;
    // The limit grows with the data: 200 steps for one byte, 400,100 for 4000.
    ASSERT_EQ(STEP_RETURNED, run(100 * data.size() + 100, &steps));

    EXPECT_EQ(data, GFX.bytes);
    EXPECT_EQ(static_cast<int32_t>(data.size()), number_of_bytes_writen);
    EXPECT_EQ(static_cast<uint32_t>(c.offset & 0xFFFF), YRegister) << "PHY/PLY pair";
    EXPECT_GT(steps, data.size());
}

INSTANTIATE_TEST_SUITE_P(Streams, DecoderTest,
                         testing::Values(DecodeCase{"mid_bank", 0x16A5C3, 4000, 1},
                                         DecodeCase{"bank_start", 0x2D0000, 2048, 7},
                                         DecodeCase{"one_literal", 0x1217F0, 1, 3}),
                         [](const testing::TestParamInfo<DecodeCase>& p) {
                             // The name becomes part of the test's name, so it may hold only
                             // letters, digits and underscores.
                             return std::string(p.param.name);
                         });

}  // namespace
