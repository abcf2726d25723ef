// Program-wide processor state of the decompression interpreter.
// Registers are 32-bit cells of which only the low bits of their width count;
// PROCESSOR_CHECK trims them back before every step.
#pragma once

#include <cstdint>

extern uint32_t Accumulator;         // 16 bits; with PM set only the low byte takes part
extern uint32_t XRegister;           // 16 bits: position in the output file
extern uint32_t YRegister;           // 16 bits: offset within the data bank
extern uint32_t DirectPageRegister;  // 16 bits; read by no instruction
extern uint32_t DataBankRegister;    // 8 bits: bits 16-23 of a data read's offset
extern uint32_t ProgramCounter;      // 24 bits: a plain offset into the image

// Flags, one byte each holding 0 or 1. PC is the carry, not the program counter.
extern uint8_t PN, PV, PM, PX, PD, PI, PZ, PC;

// One-slot stand-ins for the stack: a push overwrites, a pull leaves the value.
extern uint32_t XStack;
extern uint32_t YStack;

// Direct-page cells: whole values, not bytes. Reset leaves them alone, so
// they carry over from one job to the next.
extern int32_t exrammemory[256];

// Transfer buffers, owned by the running job (at least 4, 2 and 2 bytes).
extern uint8_t* opcodememblock;
extern uint8_t* romld_memblock;
extern uint8_t* gfx_memblock;

// Bytes stored into the output file and not yet drawn down by the progress bar.
extern int32_t number_of_bytes_writen;

// Set when a fetch or data read ran past the end of the image; the step that
// met it reports STEP_IMAGE_ENDED instead of going on with zeros.
extern bool rom_read_short;
// Offset of the read that came up short, for the job's message.
extern uint32_t rom_short_offset;

// Result codes of one step.
enum : int32_t {
    STEP_UNEMULATED = 0,  // opcode has no handler; nothing beyond the fetch happened
    STEP_EXECUTED = 1,
    STEP_RETURNED = 2,     // the routine returned to its caller
    STEP_IMAGE_ENDED = 3,  // a fetch or data read ran past the end of the image
};

// Register codes of GetRegister and SetRegister.
enum : uint8_t {
    REG_ACCUMULATOR = 0,
    REG_X = 1,
    REG_Y = 2,
    REG_DATA_BANK = 3,
};

// Start state for one job; gfx_offset is the image offset of the compressed data.
void GFX_PROCESSOR_RESET(int32_t gfx_offset);
// Trims every register to its width before a step.
void PROCESSOR_CHECK();
