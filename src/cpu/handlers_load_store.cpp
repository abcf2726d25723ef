// Loads, stores, transfers and the one-slot push and pull.
#include "cpu/handler_helpers.h"
#include "cpu/handlers.h"

// LDA #imm: always one operand byte, whatever the accumulator's width; with
// a 16-bit accumulator the 65816 would take two. Kept on purpose: the two
// agree with an 8-bit accumulator, and with a 16-bit one this is how the
// interpreter has always read it, so a run's files stay as they were and
// routines written for it (the stand-in's) can count on it.
int32_t OPCODEA9() {
    return set_register(REG_ACCUMULATOR, ReadOperand8());
}
// LDX #imm: always two operand bytes, without looking at the index width.
// Nothing sets PX after reset clears it, so the index registers are 16 bits
// through a whole run and two bytes is what the 65816 takes there as well.
int32_t OPCODEA2() {
    return set_register(REG_X, ReadOperand16());
}

// LDA dp
int32_t OPCODEA5() {
    return load_from_cell(REG_ACCUMULATOR);
}
// LDX dp
int32_t OPCODEA6() {
    return load_from_cell(REG_X);
}
// LDY dp
int32_t OPCODEA4() {
    return load_from_cell(REG_Y);
}
// STA dp
int32_t OPCODE85() {
    return store_to_cell(REG_ACCUMULATOR);
}
// STX dp
int32_t OPCODE86() {
    return store_to_cell(REG_X);
}
// STY dp
int32_t OPCODE84() {
    return store_to_cell(REG_Y);
}

// LDA abs,Y: compressed data from the image.
int32_t OPCODEB9() {
    return set_register(REG_ACCUMULATOR, ReadDirectPage());
}

// STA long,X: output byte(s) at position X.
int32_t OPCODE9F() {
    WriteGFX();
    return STEP_EXECUTED;
}

// LDA long,X: one byte of earlier output at position X.
int32_t OPCODEBF() {
    ReadGFX();
    return STEP_EXECUTED;
}

// TAY: Y takes A as read at A's width, so an 8-bit A gives Y a zero high byte.
int32_t OPCODEA8() {
    return copy_register(REG_Y, REG_ACCUMULATOR);
}
// TYX
int32_t OPCODEBB() {
    return copy_register(REG_X, REG_Y);
}

// PHX, PHY, PLX, PLY: one save cell each; pushes overwrite, pulls keep it.
int32_t OPDODEDA() {
    XStack = static_cast<uint32_t>(GetRegister(REG_X));
    return STEP_EXECUTED;
}
int32_t OPCODE5A() {
    YStack = static_cast<uint32_t>(GetRegister(REG_Y));
    return STEP_EXECUTED;
}
int32_t OPCODEFA() {
    return set_register(REG_X, XStack);
}
int32_t OPCODE7A() {
    return set_register(REG_Y, YStack);
}

// PLB: the data bank stays as reset set it.
int32_t OPCODEAB() {
    return STEP_EXECUTED;
}
