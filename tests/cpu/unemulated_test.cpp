// The 222 opcodes the routine never uses are refused, and refusing one
// changes nothing beyond the fetch.
#include <set>

#include "cpu/state.h"
#include "cpu_fixture.h"

namespace {

// The opcodes with an emulation, as the instruction table lists them.
const std::set<int> kAccepted = {
    0x0A, 0x29, 0x3A, 0x4C, 0x5A, 0x60, 0x65, 0x7A, 0x80, 0x84, 0x85, 0x86,
    0x88, 0x9F, 0xA2, 0xA4, 0xA5, 0xA6, 0xA8, 0xA9, 0xAB, 0xB9, 0xBB, 0xBF,
    0xC2, 0xC8, 0xC9, 0xD0, 0xDA, 0xE2, 0xE8, 0xEB, 0xF0, 0xFA,
};

using UnemulatedTest = CpuTest;

TEST_F(UnemulatedTest, EveryOtherOpcodeReturnsZeroAndOnlyMovesProgramCounter) {
    int refused = 0;
    for (int opcode = 0; opcode < 256; ++opcode) {
        if (kAccepted.count(opcode) != 0) continue;
        SCOPED_TRACE(testing::Message() << "opcode 0x" << std::hex << opcode);
        ++refused;
        MachineState before = base_state();
        before.pn = before.pz = before.carry = 1;
        restore(before);
        put_rom(kCode, {static_cast<uint8_t>(opcode), 0x12, 0x34, 0x56});

        EXPECT_EQ(STEP_UNEMULATED, step());

        before.pc = kCode + 1;
        expect_state(before, snapshot());
    }
    EXPECT_EQ(222, refused);
}

}  // namespace
