// Branches, the jump and the return.
#include "cpu/handler_helpers.h"
#include "cpu/handlers.h"
#include "cpu/routine.h"

// BRA
int32_t OPCODE80() {
    return branch_if(true);
}
// BNE
int32_t OPDODED0() {
    return branch_if(PZ == 0);
}
// BEQ
int32_t OPCODEF0() {
    return branch_if(PZ != 0);
}

// JMP abs: the operand is not read.
int32_t OPCODE4C() {
    ProgramCounter = kRoutineLoop;
    return STEP_EXECUTED;
}

// RTS: the routine is done.
int32_t OPCODE60() {
    return STEP_RETURNED;
}
