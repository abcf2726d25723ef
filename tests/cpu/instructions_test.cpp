// One row per case of the 34 accepted opcodes: the state before (over a base
// state with a distinct value in every field), the instruction bytes placed
// at kCode, and what changes. Every field not named must stay as it was.
#include <string>
#include <vector>

#include "cpu/state.h"
#include "cpu_fixture.h"

namespace {

// A row of the table. Both changes are sparse: before is laid over base_state, and after is laid
// over the state that gives, so a row names only what the step itself alters.
struct InstructionCase {
    // Printed when the case fails, and turned into the test's name by case_name.
    const char* name;
    Change before;
    // May hold more bytes than the instruction should use. The 8-bit AND row has 0xFF after its
    // one-byte immediate: a step that took it as a second operand byte would end at kCode + 3
    // instead of the expected kCode + 2.
    std::vector<uint8_t> code;
    // Must name ProgramCounter whenever the step moves it. A flag is named only if it differs from
    // before: the 8-bit AND row gives 0xF0 & 0x3C = 0x30 and leaves out N and Z, which base_state
    // already has at 0.
    Change after;
    // Left at its default by every row but the one for RTS, which expects STEP_RETURNED.
    int32_t result = STEP_EXECUTED;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// InstructionCase; without it a failure would show the struct as raw bytes.
void PrintTo(const InstructionCase& c, std::ostream* os) {
    *os << c.name;
}

// The empty change that each row's before starts from. With nothing added, A is 0x1234 and PM is
// 1, so a row is 8-bit unless it says M(0).
Change S() {
    return Change{};
}
// ProgramCounter n bytes past the opcode.
Change Next(uint32_t n) {
    // For an instruction that runs straight on, n is its length. For a branch taken it is 2 plus
    // the signed displacement: 0x05 gives 7, and 0xFE, which is -2, gives 0, the branch itself.
    return Change{}.Pc(kCode + n);
}

// clang-format off
const std::vector<InstructionCase> kCases = {
    // ASL A
    {"ASL 8-bit: carry from bit 7, high byte kept", S().A(0x1281).N(1).Z(1), {0x0A},
     Next(1).A(0x1202).C(1).N(0).Z(0)},
    {"ASL 8-bit: bit 6 into N, carry cleared", S().A(0x1240).C(1), {0x0A},
     Next(1).A(0x1280).C(0).N(1)},
    {"ASL 8-bit: zero judged on the low byte", S().A(0xAB80), {0x0A}, Next(1).A(0xAB00).C(1).Z(1)},
    {"ASL 16-bit: carry from bit 15", S().M(0).A(0x8001), {0x0A}, Next(1).A(0x0002).C(1)},
    {"ASL 16-bit: bit 7 crosses into the high byte", S().M(0).A(0x4080).C(1), {0x0A},
     Next(1).A(0x8100).C(0).N(1)},

    // AND #imm: the immediate is as wide as A
    {"AND 8-bit", S().A(0x12F0), {0x29, 0x3C, 0xFF}, Next(2).A(0x1230)},
    {"AND 8-bit to zero keeps high byte", S().A(0x120F).N(1), {0x29, 0xF0, 0xFF},
     Next(2).A(0x1200).Z(1).N(0)},
    {"AND 16-bit takes two operand bytes", S().M(0).A(0xF0F0), {0x29, 0x0F, 0x80},
     Next(3).A(0x8000).N(1)},
    {"AND 16-bit to zero", S().M(0).A(0x00FF), {0x29, 0x00, 0xFF}, Next(3).A(0x0000).Z(1)},

    // DEC A
    {"DEC 8-bit wraps the low byte only", S().A(0x1200), {0x3A}, Next(1).A(0x12FF).N(1)},
    {"DEC 8-bit to zero", S().A(0x1201), {0x3A}, Next(1).A(0x1200).Z(1)},
    {"DEC 16-bit wraps at 16 bits", S().M(0).A(0x0000), {0x3A}, Next(1).A(0xFFFF).N(1)},
    {"DEC 16-bit borrows across bytes", S().M(0).A(0x0100).N(1), {0x3A},
     Next(1).A(0x00FF).N(0)},

    // JMP abs: always the routine's loop
    {"JMP ignores its operand", S(), {0x4C, 0x34, 0x12}, S().Pc(kRoutineLoop)},

    // PHY / PLY / PHX / PLX
    {"PHY overwrites YStack", S().Y(0xBEEF), {0x5A}, Next(1).YS(0xBEEF)},
    {"PLY reads YStack and keeps it", S().YS(0x8001), {0x7A}, Next(1).Y(0x8001).N(1)},
    {"PLY of zero sets Z", S().YS(0).N(1), {0x7A}, Next(1).Y(0).Z(1).N(0)},
    {"PHX overwrites XStack", S().X(0x4321), {0xDA}, Next(1).XS(0x4321)},
    {"PLX reads XStack and keeps it", S().XS(0), {0xFA}, Next(1).X(0).Z(1)},
    {"PLX sets N at 16 bits", S().XS(0x8000), {0xFA}, Next(1).X(0x8000).N(1)},

    // RTS, PLB
    {"RTS returns 2 and only moves ProgramCounter", S(), {0x60}, Next(1), STEP_RETURNED},
    {"PLB changes nothing", S().DB(0x15), {0xAB}, Next(1)},

    // ADC dp: no carry out, no overflow, no decimal
    {"ADC 8-bit wraps to zero without carry out", S().A(0x12FF).Cell(0x05, 0x01), {0x65, 0x05},
     Next(2).A(0x1200).Z(1)},
    {"ADC 8-bit adds the carry and keeps it", S().A(0x1210).Cell(0x05, 0x05).C(1), {0x65, 0x05},
     Next(2).A(0x1216)},
    {"ADC 8-bit takes the sum's low byte", S().A(0x1210).Cell(0x05, 0x0120), {0x65, 0x05},
     Next(2).A(0x1230)},
    {"ADC 16-bit leaves PV and carry alone", S().M(0).A(0x7FFF).Cell(0xFF, 1).C(1).V(1),
     {0x65, 0xFF}, Next(2).A(0x8001).N(1)},
    {"ADC 16-bit wraps without carry out", S().M(0).A(0xFFFF).Cell(0x00, 1), {0x65, 0x00},
     Next(2).A(0x0000).Z(1)},
    {"ADC ignores decimal mode", S().D(1).A(0x1209).Cell(0x05, 0x01), {0x65, 0x05},
     Next(2).A(0x120A)},

    // Branches: displacement counts from the byte after the branch
    {"BRA forward 5 lands 7 past its opcode", S(), {0x80, 0x05}, Next(7)},
    {"BRA -2 lands on itself", S(), {0x80, 0xFE}, Next(0)},
    {"BNE taken with 0x80 goes back 126", S().Z(0), {0xD0, 0x80}, S().Pc(kCode - 126)},
    {"BNE not taken passes the operand", S().Z(1), {0xD0, 0x80}, Next(2)},
    {"BEQ taken", S().Z(1), {0xF0, 0x05}, Next(7)},
    {"BEQ not taken", S().Z(0), {0xF0, 0x05}, Next(2)},

    // Stores to cells: whole values at the register's width
    {"STY dp", S().Y(0xBEEF), {0x84, 0x10}, Next(2).Cell(0x10, 0xBEEF)},
    {"STA dp 8-bit stores the low byte alone", S().A(0xAB34), {0x85, 0xFF},
     Next(2).Cell(0xFF, 0x34)},
    {"STA dp 16-bit", S().M(0).A(0xAB34), {0x85, 0x11}, Next(2).Cell(0x11, 0xAB34)},
    {"STX dp", S().X(0x1234), {0x86, 0x00}, Next(2).Cell(0x00, 0x1234)},

    // Loads from cells
    {"LDY dp", S().Cell(0x07, 0x8000), {0xA4, 0x07}, Next(2).Y(0x8000).N(1)},
    {"LDA dp 8-bit takes the cell's low byte", S().A(0xAB00).Cell(0x20, 0x1280), {0xA5, 0x20},
     Next(2).A(0xAB80).N(1)},
    {"LDA dp 16-bit", S().M(0).Cell(0x20, 0x1280), {0xA5, 0x20}, Next(2).A(0x1280)},
    {"LDX dp of zero", S().Cell(0x30, 0).N(1), {0xA6, 0x30}, Next(2).X(0).Z(1).N(0)},

    // DEY / INY / INX wrap at 16 bits
    {"DEY wraps below zero", S().Y(0), {0x88}, Next(1).Y(0xFFFF).N(1)},
    {"DEY to zero", S().Y(1), {0x88}, Next(1).Y(0).Z(1)},
    {"INY wraps to zero", S().Y(0xFFFF), {0xC8}, Next(1).Y(0).Z(1)},
    {"INY into bit 15", S().Y(0x7FFF), {0xC8}, Next(1).Y(0x8000).N(1)},
    {"INX wraps to zero", S().X(0xFFFF), {0xE8}, Next(1).X(0).Z(1)},
    {"INX carries into the high byte", S().X(0x00FF), {0xE8}, Next(1).X(0x0100)},

    // STA long,X: the position is X alone; the long address is stepped over
    {"STA long,X 8-bit writes one byte", S().A(0x12AB).X(2), {0x9F, 0x00, 0x00, 0x7F},
     Next(4).Out({0xE0, 0xE1, 0xAB, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7}).Written(6)},
    {"STA long,X 16-bit writes low byte first", S().M(0).A(0x12AB).X(2), {0x9F, 0x00, 0x00, 0x7F},
     Next(4).Out({0xE0, 0xE1, 0xAB, 0x12, 0xE4, 0xE5, 0xE6, 0xE7}).Written(7)},
    {"STA long,X past the end grows the output", S().A(0x00AB).X(9), {0x9F, 0x00, 0x00, 0x7F},
     Next(4).Out({0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0x00, 0xAB}).Written(6)},

    // LDA long,X: always one byte
    {"LDA long,X 8-bit replaces the low byte", S().A(0x1200).X(3).Out({0, 0, 0, 0x9C, 0x11}),
     {0xBF, 0x00, 0x00, 0x7F}, Next(4).A(0x129C).N(1)},
    {"LDA long,X 16-bit reads only the byte at X",
     S().M(0).A(0x1200).X(3).N(1).Out({0, 0, 0, 0x9C, 0x11}), {0xBF, 0x00, 0x00, 0x7F},
     Next(4).A(0x009C).N(0)},
    {"LDA long,X past the end yields 0", S().A(0x1255).X(0x20), {0xBF, 0x00, 0x00, 0x7F},
     Next(4).A(0x1200).Z(1)},

    // LDX #imm: always two operand bytes
    {"LDX # takes two bytes", S(), {0xA2, 0x34, 0x92}, Next(3).X(0x9234).N(1)},
    {"LDX # takes two bytes with 16-bit A too", S().M(0).N(1), {0xA2, 0x00, 0x00},
     Next(3).X(0).Z(1).N(0)},
    {"LDX # takes two bytes with 8-bit index", S().XF(1).X(0x5500), {0xA2, 0x34, 0x12},
     Next(3).X(0x5534)},

    // LDA #imm: always one operand byte
    {"LDA # 8-bit", S(), {0xA9, 0x80, 0xEA}, Next(2).A(0x1280).N(1)},
    {"LDA # 16-bit takes one byte, high byte 0", S().M(0), {0xA9, 0x7F, 0xEA}, Next(2).A(0x007F)},
    {"LDA # 16-bit of zero", S().M(0), {0xA9, 0x00, 0xEA}, Next(2).A(0).Z(1)},

    // TAY / TYX
    {"TAY 8-bit gives Y the low byte only", S().A(0xAB34).Y(0xFFFF), {0xA8}, Next(1).Y(0x0034)},
    {"TAY 8-bit judges N at Y's 16 bits", S().A(0xAB80).N(1), {0xA8}, Next(1).Y(0x0080).N(0)},
    {"TAY 16-bit", S().M(0).A(0xAB34), {0xA8}, Next(1).Y(0xAB34).N(1)},
    {"TYX", S().Y(0x8000), {0xBB}, Next(1).X(0x8000).N(1)},

    // LDA abs,Y: DataBankRegister * 0x10000 + Y + operand
    {"LDA abs,Y 8-bit", S().DB(1).Y(0x0100).Rom(0x10110, {0x9C, 0x47}), {0xB9, 0x10, 0x00},
     Next(3).A(0x129C).N(1)},
    {"LDA abs,Y 16-bit little-endian", S().M(0).DB(1).Y(0x0100).Rom(0x10110, {0x9C, 0x47}),
     {0xB9, 0x10, 0x00}, Next(3).A(0x479C)},
    {"LDA abs,Y runs on past 64 KiB", S().DB(1).Y(0xFFFF).Rom(0x10001, {0x11}).Rom(0x20001, {0x22}),
     {0xB9, 0x02, 0x00}, Next(3).A(0x1222)},
    {"LDA abs,Y operand high byte counts", S().M(0).DB(2).Y(0).Rom(0x20034, {0x11, 0x11}).Rom(0x21234, {0x01, 0x80}),
     {0xB9, 0x34, 0x12}, Next(3).A(0x8001).N(1)},

    // REP / SEP touch PM only
    {"REP #$30 clears PM only", S().M(1), {0xC2, 0x30}, Next(2).M(0)},
    {"REP leaves a set PX alone", S().M(1).XF(1), {0xC2, 0x30}, Next(2).M(0)},
    {"SEP #$30 sets PM only", S().M(0), {0xE2, 0x30}, Next(2).M(1)},
    {"SEP #$00 still sets PM", S().M(0), {0xE2, 0x00}, Next(2).M(1)},

    // CMP #imm
    {"CMP 8-bit greater", S().A(0x1250).N(1).Z(1), {0xC9, 0x20}, Next(2).C(1).N(0).Z(0)},
    {"CMP 8-bit equal", S().A(0x1250), {0xC9, 0x50}, Next(2).C(1).Z(1)},
    {"CMP 8-bit less", S().A(0x1250).C(1), {0xC9, 0x60}, Next(2).C(0).N(1)},
    {"CMP 8-bit ignores the high byte", S().A(0xFF50), {0xC9, 0x50}, Next(2).C(1).Z(1)},
    {"CMP 16-bit equal takes two bytes", S().M(0).A(0x1250), {0xC9, 0x50, 0x12},
     Next(3).C(1).Z(1)},
    {"CMP 16-bit less, N from bit 15", S().M(0).A(0x1250).C(1), {0xC9, 0x00, 0x80},
     Next(3).C(0).N(1)},
    {"CMP 16-bit unsigned greater", S().M(0).A(0x8000), {0xC9, 0x01, 0x00}, Next(3).C(1)},

    // XBA: both bytes at either width; flags at A's width
    {"XBA 8-bit on 0x8000", S().A(0x8000), {0xEB}, Next(1).A(0x0080).N(1)},
    {"XBA 16-bit on 0x8000", S().M(0).A(0x8000).N(1), {0xEB}, Next(1).A(0x0080).N(0)},
    {"XBA 8-bit on 0x00FF", S().A(0x00FF), {0xEB}, Next(1).A(0xFF00).Z(1)},
    {"XBA 16-bit on 0x00FF", S().M(0).A(0x00FF), {0xEB}, Next(1).A(0xFF00).N(1)},
};
// clang-format on

class InstructionTest : public CpuTest, public testing::WithParamInterface<InstructionCase> {};

// Runs one instruction and compares the whole state, so a side effect on a field the row does not
// name fails too. In the first row A is 0x1281: the low byte 0x81 shifts to 0x102, which leaves
// 0x02 and a carry, the high byte 0x12 stays, and the state wanted has A 0x1202, carry 1 and
// ProgramCounter 0x8001, with X still 4.
TEST_P(InstructionTest, ChangesExactlyTheStatedFields) {
    const InstructionCase& c = GetParam();
    MachineState before = base_state();
    apply(c.before, before);
    restore(before);
    // Data the instruction reads from the image, with decoys where a wrong address would look. For
    // LDA abs,Y past 64 KiB, 0x10000 + 0xFFFF + 2 is 0x20001, which holds 0x22; an address that
    // wrapped within its bank would find the 0x11 at 0x10001.
    for (const auto& [offset, bytes] : c.before.rom) put_rom(offset, bytes);
    // Goes in after the data, so the instruction would win if the two overlapped. The bytes behind
    // it are the zeros from SetUp unless the row supplies more.
    put_rom(kCode, c.code);

    int32_t result = step();

    // Starts from before, not from base_state: the PLB row sets DataBankRegister to 0x15 and
    // expects it kept, where base_state would ask for 0x01.
    MachineState want = before;
    apply(c.after, want);
    EXPECT_EQ(c.result, result);
    // The snapshot has to be taken after the step. It covers the cells and the output as well as
    // the registers, so a store that also touched a neighbouring byte or cell is caught.
    expect_state(want, snapshot());
}

// Parameterized test names must be unique and may not hold spaces or punctuation. The leading
// index makes each one unique, whatever the replacement below does to the text: row 0 becomes
// 0_ASL_8_bit__carry_from_bit_7__high_byte_kept. A row inserted in the table therefore renames the
// tests after it.
std::string case_name(const testing::TestParamInfo<InstructionCase>& info) {
    std::string name = std::to_string(info.index) + "_";
    for (const char* p = info.param.name; *p != '\0'; ++p) {
        // Written as ranges, unlike isalnum, this does not depend on the locale and has a defined
        // result for a negative char.
        bool alnum =
            (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9');
        name += alnum ? *p : '_';
    }
    return name;
}

// Makes every row a test of its own, with its own SetUp, so neither image bytes nor registers
// carry over from one row to the next.
INSTANTIATE_TEST_SUITE_P(Accepted, InstructionTest, testing::ValuesIn(kCases), case_name);

}  // namespace

namespace {

using JumpTest = CpuTest;

// The table places its code at kCode alone; this varies the place and the operand together, to
// show that neither has a part in where JMP lands.
TEST_F(JumpTest, LandsOnTheRoutineLoopFromAnywhereWhateverItsOperand) {
    struct Place {
        uint32_t at;
        // Operand bytes in the order they follow the opcode, low first: 0x07, 0x97 spells the
        // address 0x9707.
        uint8_t low, high;
    };
    // All three lie far enough below kImageSize for a four-byte fetch, so put_rom does not have to
    // grow the image.
    for (Place p :
         {Place{0x0000, 0x00, 0x00}, Place{0x1FFF0, 0xFF, 0xFF}, Place{0x2FF00, 0x07, 0x97}}) {
        // Names the place in any failure of this pass, in decimal: 0x1FFF0 shows as 131056.
        SCOPED_TRACE(p.at);
        // The passes share one fixture, so the state the last JMP left is replaced here. The image
        // is not reset, but the places do not overlap.
        restore(base_state());
        put_rom(p.at, {0x4C, p.low, p.high});
        // Has to follow restore, which sets ProgramCounter to kCode; the other way round, the step
        // would fetch from there and miss the JMP.
        ProgramCounter = p.at;
        EXPECT_EQ(STEP_EXECUTED, step());
        // Only the landing place is checked here; that JMP leaves the other fields alone is
        // covered by its row in the table.
        EXPECT_EQ(kRoutineLoop, ProgramCounter);
    }
}

}  // namespace
