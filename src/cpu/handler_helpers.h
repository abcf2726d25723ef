// Helpers shared by the opcode handlers: one per kind of operation, so each
// handler reads as the row of the instruction table it implements.
#pragma once

#include <cstdint>

#include "cpu/flags.h"
#include "cpu/memory.h"
#include "cpu/state.h"

inline bool accumulator_is_8bit() {
    return PM != 0;
}

inline uint32_t accumulator_top_bit() {
    return accumulator_is_8bit() ? 0x80u : 0x8000u;
}

// AND and CMP take an immediate as wide as the accumulator.
inline uint16_t read_immediate_at_accumulator_width() {
    return accumulator_is_8bit() ? ReadOperand8() : ReadOperand16();
}

// Operands that an instruction does not use are passed over, not read.
inline void skip_operand_bytes(uint32_t count) {
    ProgramCounter += count;
}

inline int32_t cell(uint8_t n) {
    return exrammemory[n];
}

// Loads from a direct-page cell; the width rules of SetRegister decide how
// much of the cell's value the register takes.
inline int32_t load_from_cell(uint8_t snesregister) {
    SetRegister(snesregister, static_cast<uint16_t>(cell(ReadOperand8())));
    return STEP_EXECUTED;
}

// A cell takes the register at its width: with an 8-bit accumulator the
// cell's high byte becomes 0.
inline int32_t store_to_cell(uint8_t snesregister) {
    exrammemory[ReadOperand8()] = GetRegister(snesregister);
    return STEP_EXECUTED;
}

inline int32_t set_register(uint8_t snesregister, uint32_t value) {
    SetRegister(snesregister, static_cast<uint16_t>(value));
    return STEP_EXECUTED;
}

inline int32_t add_to_register(uint8_t snesregister, uint32_t delta) {
    // Wraps at the register's width: SetRegister keeps only the low bits.
    return set_register(snesregister, static_cast<uint32_t>(GetRegister(snesregister)) + delta);
}

inline int32_t copy_register(uint8_t to, uint8_t from) {
    return set_register(to, static_cast<uint32_t>(GetRegister(from)));
}

// BRA, BNE and BEQ. The displacement counts from the byte after the branch
// and the sum is a plain file offset, not wrapped within a bank.
inline int32_t branch_if(bool taken) {
    uint8_t valu = ReadOperand8();
    if (taken) {
        ProgramCounter += valu;
        if (valu > 0x7F) ProgramCounter -= 0x100;
    }
    return STEP_EXECUTED;
}

// Compares the accumulator with an operand at the accumulator's width; only
// the flags change.
inline int32_t compare_accumulator(uint32_t valu) {
    uint32_t a = static_cast<uint32_t>(GetRegister(REG_ACCUMULATOR));
    set_nz(a - valu, accumulator_is_8bit());
    PZ = a == valu;
    PC = a >= valu;
    return STEP_EXECUTED;
}
