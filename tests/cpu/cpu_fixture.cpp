/*
 * Moves the interpreter's state between its globals and a MachineState value, so that a test can
 * set it, step and compare. SetUp gives a zeroed image, an empty output and zeroed registers. A
 * test can then shape base_state with apply, put it in place with restore, write code with put_rom
 * and call step or run, and hand a snapshot to expect_state. The globals outlive each test, so
 * TearDown clears them again.
 */
#include "cpu_fixture.h"

#include <fstream>
#include <iterator>

#include "cpu/memory.h"
#include "cpu/opcode_table.h"
#include "cpu/output_file.h"
#include "cpu/rom_image.h"
#include "cpu/state.h"

MachineState snapshot() {
    MachineState s;
    s.a = Accumulator;
    s.x = XRegister;
    s.y = YRegister;
    s.dp = DirectPageRegister;
    s.db = DataBankRegister;
    s.pc = ProgramCounter;
    // PC is the carry flag here; the position in the image is ProgramCounter, held in s.pc.
    s.pn = PN, s.pv = PV, s.pm = PM, s.px = PX, s.pd = PD, s.pi = PI, s.pz = PZ, s.carry = PC;
    s.xstack = XStack;
    s.ystack = YStack;
    std::copy(std::begin(exrammemory), std::end(exrammemory), s.cells.begin());
    s.out = GFX.bytes;
    s.written = number_of_bytes_writen;
    return s;
}

void restore(const MachineState& s) {
    Accumulator = s.a;
    XRegister = s.x;
    YRegister = s.y;
    DirectPageRegister = s.dp;
    DataBankRegister = s.db;
    ProgramCounter = s.pc;
    PN = s.pn, PV = s.pv, PM = s.pm, PX = s.px, PD = s.pd, PI = s.pi, PZ = s.pz, PC = s.carry;
    XStack = s.xstack;
    YStack = s.ystack;
    std::copy(s.cells.begin(), s.cells.end(), std::begin(exrammemory));
    GFX.bytes = s.out;
    number_of_bytes_writen = s.written;
}

void apply(const Change& c, MachineState& s) {
    // An optional tests true when it holds a value, even 0: A(0) sets the field to 0, while a
    // field never named keeps what it had.
    auto set = [](auto& field, const auto& value) {
        if (value) field = *value;
    };
    set(s.a, c.a), set(s.x, c.x), set(s.y, c.y), set(s.dp, c.dp), set(s.db, c.db);
    set(s.pc, c.pc), set(s.xstack, c.xstack), set(s.ystack, c.ystack);
    set(s.pn, c.pn), set(s.pv, c.pv), set(s.pm, c.pm), set(s.px, c.px);
    set(s.pd, c.pd), set(s.pi, c.pi), set(s.pz, c.pz), set(s.carry, c.carry);
    // The index must be 0 to 255, as operator[] does not check it and the cast turns a negative
    // number into a huge one.
    for (const auto& [n, v] : c.cells) s.cells[static_cast<size_t>(n)] = v;
    set(s.out, c.out);
    set(s.written, c.written);
}

void expect_state(const MachineState& want, const MachineState& got) {
    EXPECT_EQ(want.a, got.a) << "Accumulator";
    EXPECT_EQ(want.x, got.x) << "XRegister";
    EXPECT_EQ(want.y, got.y) << "YRegister";
    EXPECT_EQ(want.dp, got.dp) << "DirectPageRegister";
    EXPECT_EQ(want.db, got.db) << "DataBankRegister";
    EXPECT_EQ(want.pc, got.pc) << "ProgramCounter";
    EXPECT_EQ(want.pn, got.pn) << "PN";
    EXPECT_EQ(want.pv, got.pv) << "PV";
    EXPECT_EQ(want.pm, got.pm) << "PM";
    EXPECT_EQ(want.px, got.px) << "PX";
    EXPECT_EQ(want.pd, got.pd) << "PD";
    EXPECT_EQ(want.pi, got.pi) << "PI";
    EXPECT_EQ(want.pz, got.pz) << "PZ";
    EXPECT_EQ(want.carry, got.carry) << "PC (carry)";
    EXPECT_EQ(want.xstack, got.xstack) << "XStack";
    EXPECT_EQ(want.ystack, got.ystack) << "YStack";
    for (size_t i = 0; i < want.cells.size(); ++i) {
        EXPECT_EQ(want.cells[i], got.cells[i]) << "exrammemory[" << i << "]";
    }
    EXPECT_EQ(want.out, got.out) << "output file bytes";
    EXPECT_EQ(want.written, got.written) << "number_of_bytes_writen";
}

void CpuTest::SetUp() {
    ROM.bytes.assign(kImageSize, 0);
    GFX.bytes.clear();
    opcodememblock = opcode_buffer.data();
    romld_memblock = rom_buffer.data();
    gfx_memblock = gfx_buffer.data();
    restore(MachineState{});
    rom_read_short = false;
    rom_short_offset = 0;
}

void CpuTest::TearDown() {
    rom_close();
    GFX.bytes.clear();
    restore(MachineState{});
    // They point into arrays of this fixture object, which is destroyed after the test.
    opcodememblock = romld_memblock = gfx_memblock = nullptr;
    rom_read_short = false;
}

MachineState CpuTest::base_state() {
    MachineState s;
    s.a = 0x1234;
    s.x = 0x0004;
    s.y = 0x0100;
    s.dp = 0x0000;
    s.db = 0x01;
    s.pc = kCode;
    s.pm = 1;
    s.pi = 1;
    s.xstack = 0x0BAD;
    s.ystack = 0x0FAD;
    // From 0x200 in cell 0 to 0x4FD in cell 255: no two alike, and each wider than a byte, so
    // taking only the low byte shows.
    for (size_t i = 0; i < s.cells.size(); ++i) s.cells[i] = static_cast<int32_t>(0x200 + 3 * i);
    s.out = {0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7};
    s.written = 5;
    return s;
}

void CpuTest::put_rom(uint32_t offset, const std::vector<uint8_t>& bytes) {
    if (ROM.bytes.size() < offset + bytes.size()) ROM.bytes.resize(offset + bytes.size(), 0);
    std::copy(bytes.begin(), bytes.end(), ROM.bytes.begin() + offset);
}

int32_t CpuTest::step() {
    PROCESSOR_CHECK();
    return exc_opcode(ReadOpcode());
}

// The count includes the step that ended the run. STEP_EXECUTED as the result means the limit was
// reached first; a limit of 0 takes no step at all.
int32_t CpuTest::run(uint64_t limit, uint64_t* steps) {
    int32_t result = STEP_EXECUTED;
    uint64_t n = 0;
    while (result == STEP_EXECUTED && n < limit) {
        result = step();
        ++n;
    }
    if (steps != nullptr) *steps = n;
    return result;
}
