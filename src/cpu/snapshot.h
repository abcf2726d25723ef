// The interpreter's program-wide state between two steps, taken and put
// back whole, so that a search can try many continuations of one state
// without running the routine again from its start.
#pragma once

#include <cstdint>

struct CpuSnapshot {
    uint32_t accumulator, x, y, direct_page, data_bank, program_counter;
    uint8_t flags[8];  // N V M X D I Z C
    uint32_t x_stack, y_stack;
    int32_t cells[256];
};

CpuSnapshot take_cpu_snapshot();
void restore_cpu_snapshot(const CpuSnapshot& snapshot);
