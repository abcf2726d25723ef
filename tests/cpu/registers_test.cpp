// GetRegister and SetRegister: widths by register code and flag, and the
// flags SetRegister leaves.
#include "cpu/memory.h"
#include "cpu/state.h"
#include "cpu_fixture.h"

namespace {

// Checks register access with two tables of cases. Each row's changes are laid over a fresh base
// state, which is restored into the emulator's globals before the call. Afterwards the whole state
// is compared with a snapshot, so a side effect on any other register or flag fails too. PM sets
// the width of A, PX that of X and Y, and the data bank is always 8 bits.
struct GetCase {
    const char* name;
    uint8_t code;
    Change before;
    int32_t want;
};

// Most values have two different bytes, so a wrong width shows up. Several rows set the other
// width flag the opposite way, to prove which one counts. 0xFFFF must come back as 65535, not as
// -1.
const GetCase kGetCases[] = {
    {"A 8-bit is the low byte", REG_ACCUMULATOR, Change{}.A(0xAB34).M(1), 0x34},
    {"A 16-bit is both bytes", REG_ACCUMULATOR, Change{}.A(0xAB34).M(0), 0xAB34},
    {"A width follows PM, not PX", REG_ACCUMULATOR, Change{}.A(0xAB34).M(0).XF(1), 0xAB34},
    {"X 16-bit", REG_X, Change{}.X(0xAB34).M(1).XF(0), 0xAB34},
    {"X 8-bit", REG_X, Change{}.X(0xAB34).XF(1), 0x34},
    {"Y 16-bit", REG_Y, Change{}.Y(0xFFFF).M(1).XF(0), 0xFFFF},
    {"Y 8-bit", REG_Y, Change{}.Y(0xAB34).XF(1), 0x34},
    {"data bank is 8 bits", REG_DATA_BANK, Change{}.DB(0x1215).M(0), 0x15},
};

class GetRegisterTest : public CpuTest {};

TEST_F(GetRegisterTest, ReadsAtTheRegistersWidth) {
    for (const GetCase& c : kGetCases) {
        SCOPED_TRACE(c.name);
        MachineState s = base_state();
        apply(c.before, s);
        restore(s);
        EXPECT_EQ(c.want, GetRegister(c.code));
        expect_state(s, snapshot());
    }
}

struct SetCase {
    const char* name;
    uint8_t code;
    Change before;
    uint16_t operand;
    Change after;
};

// N and Z follow the part written, not the whole operand: 0x8000 written to an 8-bit A stores a
// zero low byte, giving Z=1 and N=0. The old high byte stays, but bits above 15 go, so 0x1AB12
// with operand 0x0080 becomes 0xAB80.
const SetCase kSetCases[] = {
    {"A 8-bit keeps the high byte; Z from the low byte", REG_ACCUMULATOR,
     Change{}.A(0xAB12).M(1).N(1), 0x0000, Change{}.A(0xAB00).N(0).Z(1)},
    {"A 16-bit 0x8000 sets N", REG_ACCUMULATOR, Change{}.A(0xAB12).M(0).Z(1), 0x8000,
     Change{}.A(0x8000).N(1).Z(0)},
    {"A 8-bit 0x8000 writes a zero low byte", REG_ACCUMULATOR, Change{}.A(0xAB12).M(1), 0x8000,
     Change{}.A(0xAB00).N(0).Z(1)},
    {"A 8-bit clears bits above 15", REG_ACCUMULATOR, Change{}.A(0x1AB12).M(1), 0x0080,
     Change{}.A(0xAB80).N(1)},
    {"X 16-bit even with 8-bit A", REG_X, Change{}.X(0xFFFF).M(1).XF(0), 0x0100,
     Change{}.X(0x0100)},
    {"X 8-bit keeps the high byte", REG_X, Change{}.X(0xAB12).XF(1), 0x0000,
     Change{}.X(0xAB00).Z(1)},
    {"Y 16-bit zero", REG_Y, Change{}.Y(0x1234).XF(0).N(1), 0x0000, Change{}.Y(0).N(0).Z(1)},
    {"Y 8-bit N from bit 7", REG_Y, Change{}.Y(0x0012).XF(1), 0x1280, Change{}.Y(0x0080).N(1)},
    {"data bank keeps the low byte", REG_DATA_BANK, Change{}.DB(0).Z(1), 0x12FF,
     Change{}.DB(0xFF).N(1).Z(0)},
    {"data bank zero", REG_DATA_BANK, Change{}.DB(0x15).M(0).N(1), 0x0100,
     Change{}.DB(0).N(0).Z(1)},
};

class SetRegisterTest : public CpuTest {};

TEST_F(SetRegisterTest, WritesAtTheRegistersWidthAndSetsNZOnly) {
    for (const SetCase& c : kSetCases) {
        SCOPED_TRACE(c.name);
        MachineState s = base_state();
        apply(c.before, s);
        restore(s);
        SetRegister(c.code, c.operand);
        // Laid over the state that already holds the row's earlier changes, so whatever the row
        // does not name here must be unchanged.
        apply(c.after, s);
        expect_state(s, snapshot());
    }
}

using RegisterCodeTest = CpuTest;

TEST_F(RegisterCodeTest, CodesAboveThreeAreRejected) {
    MachineState s = base_state();
    restore(s);
#ifdef NDEBUG
    // With NDEBUG, assertions are compiled out, so a bad code has to read as 0 and write nothing.
    EXPECT_EQ(0, GetRegister(4));
    SetRegister(7, 0x1234);
    expect_state(s, snapshot());
#else
    // The call runs in a child process, which must die with a message matching this text; this
    // process carries on.
    EXPECT_DEATH(GetRegister(4), "register code");
    EXPECT_DEATH(SetRegister(7, 0x1234), "register code");
#endif
}

}  // namespace
