// The reset that starts a job, the trim before every step, and what
// carries over from one job to the next.
#include "cpu/memory.h"
#include "cpu/rom_image.h"
#include "cpu/state.h"
#include "cpu_fixture.h"

namespace {

using ResetTest = CpuTest;

TEST_F(ResetTest, SetsTheStartStateOfAJob) {
    restore(base_state());
    PV = 1, PD = 1, PZ = 1, PC = 1, PX = 1, PM = 0, PN = 0, PI = 0;
    GFX_PROCESSOR_RESET(0x16A5C3);
    PROCESSOR_CHECK();

    MachineState want = base_state();
    apply(Change{}
              .A(0x0015)
              .X(0)
              .Y(0xA5C3)
              .DP(0)
              .DB(0x16)
              .Pc(kEntry)
              .N(1)
              .V(0)
              .M(1)
              .XF(0)
              .D(0)
              .I(1)
              .Z(0)
              .C(0),
          want);
    // Cells, save cells, output and the byte counter are the base state's.
    expect_state(want, snapshot());
}

TEST_F(ResetTest, DataBankIsBitsSixteenToTwentyThree) {
    GFX_PROCESSOR_RESET(0x7F2417F0);
    PROCESSOR_CHECK();
    EXPECT_EQ(0x24u, DataBankRegister);
    EXPECT_EQ(0x17F0u, YRegister);
}

TEST_F(ResetTest, FirstDataReadWithOperandZeroIsTheCompressedData) {
    ROM.bytes.assign(kCartridgeSize, 0);
    put_rom(kEntry, {0xB9, 0x00, 0x00});
    put_rom(0x16A5C3, {0x5A});
    GFX_PROCESSOR_RESET(0x16A5C3);
    EXPECT_EQ(STEP_EXECUTED, step());
    EXPECT_EQ(0x005Au, Accumulator);
}

TEST_F(ResetTest, CellsSurviveFromOneJobToTheNext) {
    ROM.bytes.assign(kCartridgeSize, 0);
    // First job: STA $10 of the reset accumulator, PHX, RTS.
    put_rom(kEntry, {0x85, 0x10, 0xDA, 0x60});
    GFX_PROCESSOR_RESET(0x16A5C3);
    XRegister = 0x0777;
    ASSERT_EQ(STEP_RETURNED, run(10));

    // Second job: LDA $10 sees the first job's store.
    put_rom(kEntry, {0xA5, 0x10, 0x60});
    GFX_PROCESSOR_RESET(0x2D0000);
    Accumulator = 0;
    EXPECT_EQ(0x15, exrammemory[0x10]);
    EXPECT_EQ(0x0777u, XStack);
    ASSERT_EQ(STEP_RETURNED, run(10));
    EXPECT_EQ(0x0015u, Accumulator);
}

using CheckTest = CpuTest;

TEST_F(CheckTest, TrimsEveryRegisterToItsWidthOnly) {
    MachineState s = base_state();
    s.a = 0xFFFF1234;
    s.x = 0x00015678;
    s.y = 0x80009ABC;
    s.dp = 0x00010000;
    s.db = 0x00001215;
    s.pc = 0x12345678;
    s.xstack = 0xFFFFFFFF;  // save cells are not registers
    s.pn = s.pz = s.carry = 1;
    restore(s);

    PROCESSOR_CHECK();

    apply(Change{}.A(0x1234).X(0x5678).Y(0x9ABC).DP(0).DB(0x15).Pc(0x345678), s);
    expect_state(s, snapshot());
}

TEST_F(CheckTest, ProgramCounterBelowZeroWrapsToTwentyFourBits) {
    ProgramCounter = 0u - 2u;
    PROCESSOR_CHECK();
    EXPECT_EQ(0xFFFFFEu, ProgramCounter);
}

}  // namespace
