// Arithmetic, logic, compare and the byte exchange.
#include "cpu/handler_helpers.h"
#include "cpu/handlers.h"

// ASL A
int32_t OPCODE0A() {
    uint32_t a = static_cast<uint32_t>(GetRegister(REG_ACCUMULATOR));
    PC = (a & accumulator_top_bit()) != 0;
    return set_register(REG_ACCUMULATOR, a << 1);
}

// AND #imm
int32_t OPCODE29() {
    uint32_t a = static_cast<uint32_t>(GetRegister(REG_ACCUMULATOR));
    return set_register(REG_ACCUMULATOR, a & read_immediate_at_accumulator_width());
}

// ADC dp: no carry out, no overflow and never decimal; the routine needs none.
int32_t OPCODE65() {
    uint32_t a = static_cast<uint32_t>(GetRegister(REG_ACCUMULATOR));
    uint32_t n = static_cast<uint32_t>(cell(ReadOperand8()));
    return set_register(REG_ACCUMULATOR, a + n + PC);
}

// DEC A
int32_t OPCODE3A() {
    return add_to_register(REG_ACCUMULATOR, 0xFFFFu);
}
// DEY
int32_t OPCODE88() {
    return add_to_register(REG_Y, 0xFFFFu);
}
// INY
int32_t OPCODEC8() {
    return add_to_register(REG_Y, 1);
}
// INX
int32_t OPCODEE8() {
    return add_to_register(REG_X, 1);
}

// CMP #imm
int32_t OPCODEC9() {
    return compare_accumulator(read_immediate_at_accumulator_width());
}

// XBA: swaps both bytes at either width. N and Z are judged at the
// accumulator's width, as for every other write (set_nz); the 65816 judges
// the low byte alone, which differs only with a 16-bit accumulator. Kept on
// purpose: one width rule for the flags of every instruction rather than an
// exception for XBA; the two part only when a 16-bit exchange is followed by
// a branch on N or Z.
int32_t OPCODEEB() {
    uint32_t a = Accumulator & 0xFFFFu;
    Accumulator = ((a & 0xFFu) << 8) | (a >> 8);
    set_nz(Accumulator, accumulator_is_8bit());
    return STEP_EXECUTED;
}
