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

// XBA: swaps both bytes at either width. Unlike the 65816, a 16-bit
// accumulator has N and Z judged on all 16 bits.
int32_t OPCODEEB() {
    uint32_t a = Accumulator & 0xFFFFu;
    Accumulator = ((a & 0xFFu) << 8) | (a >> 8);
    set_nz(Accumulator, accumulator_is_8bit());
    return STEP_EXECUTED;
}
