// Fetch, operands, and what happens when the image ends under a read.
#include "cpu/memory.h"

#include <array>

#include "cpu/opcode_table.h"
#include "cpu/output_file.h"
#include "cpu/rom_image.h"
#include "cpu/state.h"
#include "cpu_fixture.h"

namespace {

using FetchTest = CpuTest;

// Four bytes are fetched however long the instruction is, yet ProgramCounter moves past the opcode
// alone; the operand reads move it over the rest. The fifth byte, 0x44, shows where the fetch
// stops.
TEST_F(FetchTest, ReadsFourBytesAndMovesOnByOne) {
    put_rom(0x1000, {0xA9, 0x11, 0x22, 0x33, 0x44});
    ProgramCounter = 0x1000;
    EXPECT_EQ(0xA9, ReadOpcode());
    EXPECT_EQ(0x1001u, ProgramCounter);
    EXPECT_EQ((std::array<uint8_t, 4>{0xA9, 0x11, 0x22, 0x33}), opcode_buffer);
    EXPECT_FALSE(rom_read_short);
}

TEST_F(FetchTest, OperandsComeFromTheFetchedBytes) {
    put_rom(0x1000, {0xC9, 0x34, 0x12, 0x00});
    ProgramCounter = 0x1000;
    ReadOpcode();
    // Changing the image after the fetch must not change the operands.
    put_rom(0x1001, {0xFF, 0xFF});
    // Both operand reads start at the byte after the opcode, wherever ProgramCounter stands. After
    // the 8-bit read gives 0x34, the 16-bit read takes 0x34 again as its low byte with 0x12 above
    // it. ProgramCounter still moves on by each operand's width: 0x1001, 0x1002, 0x1004.
    EXPECT_EQ(0x34, ReadOperand8());
    EXPECT_EQ(0x1002u, ProgramCounter);
    EXPECT_EQ(0x1234, ReadOperand16());
    EXPECT_EQ(0x1004u, ProgramCounter);
}

using ShortImageTest = CpuTest;

TEST_F(ShortImageTest, FetchAtTheEndZeroFillsAndEndsWithoutRunningTheHandler) {
    ROM.bytes.assign(0x100, 0);
    put_rom(0xFE, {0xE8, 0x77});  // INX, then the image ends
    MachineState s = base_state();
    s.pc = 0xFE;
    restore(s);
    // The filler differs from every expected byte, so the zeros below can only come from the
    // fetch.
    opcode_buffer.fill(0xCC);

    EXPECT_EQ(STEP_IMAGE_ENDED, step());

    EXPECT_EQ((std::array<uint8_t, 4>{0xE8, 0x77, 0x00, 0x00}), opcode_buffer);
    EXPECT_TRUE(rom_read_short);
    // The offset kept is where the read began, not that of the first missing byte, 0x100.
    EXPECT_EQ(0xFEu, rom_short_offset);
    EXPECT_EQ(s.x, XRegister) << "INX must not run";
}

TEST_F(ShortImageTest, FetchPastTheEndLeavesNoStaleBytes) {
    ROM.bytes.assign(0x100, 0);
    ProgramCounter = 0x180;
    opcode_buffer.fill(0xE8);
    EXPECT_EQ(STEP_IMAGE_ENDED, step());
    EXPECT_EQ((std::array<uint8_t, 4>{0, 0, 0, 0}), opcode_buffer);
    EXPECT_EQ(0x180u, rom_short_offset);
}

TEST_F(ShortImageTest, ImageNeverOpenedEndsAtTheFirstFetch) {
    rom_close();
    ProgramCounter = 0;
    EXPECT_EQ(STEP_IMAGE_ENDED, step());
}

TEST_F(ShortImageTest, DataReadPastTheEndEndsTheStep) {
    ROM.bytes.assign(0x20000, 0);
    put_rom(0x1FFFF, {0x5A});  // the last byte of the image
    // LDA absolute,Y with operand 0x00FF: bank 1 gives 0x10000 and 0x00FF + 0xFF00 gives 0xFFFF,
    // so the read starts at 0x1FFFF.
    put_rom(kCode, {0xB9, 0xFF, 0x00});
    MachineState s = base_state();
    s.pm = 0;  // a 16-bit read wants 0x1FFFF and 0x20000
    s.db = 1;
    s.y = 0xFF00;
    restore(s);
    rom_buffer.fill(0xCC);

    EXPECT_EQ(STEP_IMAGE_ENDED, step());

    EXPECT_EQ((std::array<uint8_t, 2>{0x5A, 0x00}), rom_buffer);
    EXPECT_TRUE(rom_read_short);
    EXPECT_EQ(0x1FFFFu, rom_short_offset);
}

TEST_F(ShortImageTest, ResetClearsTheMark) {
    ROM.bytes.assign(0x10, 0);
    ProgramCounter = 0x20;
    ASSERT_EQ(STEP_IMAGE_ENDED, step());
    GFX_PROCESSOR_RESET(0);
    EXPECT_FALSE(rom_read_short);
}

using OutputTest = CpuTest;

TEST_F(OutputTest, LoadPastTheEndLeavesLaterStoresWorking) {
    GFX.bytes.assign(4, 0x11);
    PM = 1;
    XRegister = 0x40;
    Accumulator = 0x12AB;
    ProgramCounter = kCode;
    // X lies past the four output bytes, so the load gives a zero low byte; with PM at 1 the high
    // byte 0x12 stays. A load must not grow the output.
    ReadGFX();
    EXPECT_EQ(0x1200u, Accumulator);
    EXPECT_EQ(4u, GFX.bytes.size());

    Accumulator = 0x00CD;
    XRegister = 2;
    WriteGFX();
    XRegister = 5;
    WriteGFX();
    // The store at 2 overwrites in place; the one at 5 grows the output to six bytes and
    // zero-fills the skipped index 4.
    EXPECT_EQ((std::vector<uint8_t>{0x11, 0x11, 0xCD, 0x11, 0x00, 0xCD}), GFX.bytes);
    EXPECT_EQ(2, number_of_bytes_writen);
}

}  // namespace
