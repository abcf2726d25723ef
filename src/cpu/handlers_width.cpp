// Width changes. Only the accumulator's width ever changes: the index
// registers stay 16 bits through a run, so the operand's bits are not looked at.
#include "cpu/handler_helpers.h"
#include "cpu/handlers.h"

// REP #imm
int32_t OPCODEC2() {
    skip_operand_bytes(1);
    PM = 0;
    return STEP_EXECUTED;
}

// SEP #imm
int32_t OPCODEE2() {
    skip_operand_bytes(1);
    PM = 1;
    return STEP_EXECUTED;
}
