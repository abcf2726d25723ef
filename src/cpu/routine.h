// Where the cartridge's decompression routine lies in the image.
#pragma once

#include <cstdint>

// File offset of the routine's entry: every job starts there.
constexpr uint32_t kRoutineEntry = 0x389707;
// Every jump in the routine goes back to its main loop, seven bytes past the entry.
constexpr uint32_t kRoutineLoop = kRoutineEntry + 7;
