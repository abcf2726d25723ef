#include "cpu/routine.h"
#include "cpu/state.h"

void GFX_PROCESSOR_RESET(int32_t gfx_offset) {
    uint32_t offset = static_cast<uint32_t>(gfx_offset);
    // Split so that a data read with operand 0 lands on the compressed data.
    Accumulator = 0x0015;
    XRegister = 0;
    YRegister = offset & 0xFFFFu;
    DirectPageRegister = 0;
    DataBankRegister = offset >> 16;  // cut to bits 16-23 by the first check
    ProgramCounter = kRoutineEntry;
    PN = 1;
    PV = 0;
    PM = 1;
    PX = 0;
    PD = 0;
    PI = 1;
    PZ = 0;
    PC = 0;
    // Cells, save cells and the byte counter carry over from the last job.
    rom_read_short = false;
    rom_short_offset = 0;
}

void PROCESSOR_CHECK() {
    Accumulator &= 0xFFFFu;
    XRegister &= 0xFFFFu;
    YRegister &= 0xFFFFu;
    DirectPageRegister &= 0xFFFFu;
    DataBankRegister &= 0xFFu;
    ProgramCounter &= 0xFFFFFFu;
}
