/*
 * Copies the registers, flags, save cells and direct-page cells out of the globals and back. The
 * output bytes and the byte counter are not included, so stores made after the snapshot survive a
 * restore.
 */
#include "cpu/snapshot.h"

#include <cstring>

#include "cpu/state.h"

CpuSnapshot take_cpu_snapshot() {
    CpuSnapshot s;
    s.accumulator = Accumulator;
    s.x = XRegister;
    s.y = YRegister;
    s.direct_page = DirectPageRegister;
    s.data_bank = DataBankRegister;
    s.program_counter = ProgramCounter;
    // The restore reads the flags back by index, so both orders must change together.
    const uint8_t flags[8] = {PN, PV, PM, PX, PD, PI, PZ, PC};
    std::memcpy(s.flags, flags, sizeof flags);
    s.x_stack = XStack;
    s.y_stack = YStack;
    std::memcpy(s.cells, exrammemory, sizeof s.cells);
    return s;
}

void restore_cpu_snapshot(const CpuSnapshot& s) {
    Accumulator = s.accumulator;
    XRegister = s.x;
    YRegister = s.y;
    DirectPageRegister = s.direct_page;
    DataBankRegister = s.data_bank;
    ProgramCounter = s.program_counter;
    PN = s.flags[0];
    PV = s.flags[1];
    PM = s.flags[2];
    PX = s.flags[3];
    PD = s.flags[4];
    PI = s.flags[5];
    PZ = s.flags[6];
    PC = s.flags[7];
    XStack = s.x_stack;
    YStack = s.y_stack;
    std::memcpy(exrammemory, s.cells, sizeof s.cells);
    // Left set, the mark would make exc_opcode end the next step before its handler runs.
    rom_read_short = false;
    rom_short_offset = 0;
}
