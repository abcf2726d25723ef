/*
 * Drives the emulated processor through its global state: buffers and counters are prepared, the
 * processor is reset at the offset, and opcodes are then fetched and executed singly. Runs share
 * those globals, so they cannot overlap.
 */
#include "support/routine_run.h"

#include "cpu/memory.h"
#include "cpu/opcode_table.h"
#include "cpu/output_file.h"
#include "cpu/state.h"

RoutineRun run_routine(int32_t offset, size_t output_size, uint64_t step_bound,
                       bool record_opcodes) {
    // Static because the global pointers still refer to these after the return.
    static uint8_t opcode_bytes[4], rom_bytes[2], gfx_bytes[2];
    opcodememblock = opcode_bytes;
    romld_memblock = rom_bytes;
    gfx_memblock = gfx_bytes;
    number_of_bytes_writen = 0;
    GFX.bytes.assign(output_size, 0);
    GFX_PROCESSOR_RESET(offset);

    RoutineRun run;
    while (run.steps < step_bound) {
        PROCESSOR_CHECK();
        const uint8_t opcode = ReadOpcode();
        if (record_opcodes) run.executed.set(opcode);
        run.result = exc_opcode(opcode);
        run.steps++;
        if (run.result != STEP_EXECUTED) break;
    }
    run.output = GFX.bytes;
    run.bytes_stored = number_of_bytes_writen;
    return run;
}
