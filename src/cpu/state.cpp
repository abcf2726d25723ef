/*
 * Defines the interpreter's globals; registers and flags get their start values for a job from
 * GFX_PROCESSOR_RESET.
 */
#include "cpu/state.h"

uint32_t Accumulator = 0;
uint32_t XRegister = 0;
uint32_t YRegister = 0;
uint32_t DirectPageRegister = 0;
uint32_t DataBankRegister = 0;
uint32_t ProgramCounter = 0;

uint8_t PN = 0, PV = 0, PM = 0, PX = 0, PD = 0, PI = 0, PZ = 0, PC = 0;

uint32_t XStack = 0;
uint32_t YStack = 0;

int32_t exrammemory[256] = {};

// These must point at buffers before the first fetch, which writes through opcodememblock.
uint8_t* opcodememblock = nullptr;
uint8_t* romld_memblock = nullptr;
uint8_t* gfx_memblock = nullptr;

int32_t number_of_bytes_writen = 0;

bool rom_read_short = false;
uint32_t rom_short_offset = 0;
