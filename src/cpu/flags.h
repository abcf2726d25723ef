// The negative and zero flags, judged at the width of the value written.
#pragma once

#include <cstdint>

#include "cpu/state.h"

inline void set_nz(uint32_t value, bool eight_bit) {
    uint32_t top = eight_bit ? 0x80u : 0x8000u;
    uint32_t mask = eight_bit ? 0xFFu : 0xFFFFu;
    PN = (value & top) != 0;
    PZ = (value & mask) == 0;
}
