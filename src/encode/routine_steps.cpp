/*
 * Lends the interpreter's global buffers and watch to the encoder for the session's life, and
 * steps the routine one instruction at a time. Sessions that overlap must end in reverse order, or
 * the older pointers come back too soon.
 */
#include "encode/routine_steps.h"

#include "cpu/memory.h"
#include "cpu/opcode_table.h"
#include "cpu/routine.h"
#include "cpu/state.h"

RoutineSession::RoutineSession()
    : saved_opcode_(opcodememblock),
      saved_rom_(romld_memblock),
      saved_gfx_(gfx_memblock),
      saved_watch_(access_watch),
      saved_counter_(number_of_bytes_writen) {
    opcodememblock = opcode_bytes_;
    romld_memblock = rom_bytes_;
    gfx_memblock = gfx_bytes_;
    access_watch = &watch_;
}

RoutineSession::~RoutineSession() {
    opcodememblock = saved_opcode_;
    romld_memblock = saved_rom_;
    gfx_memblock = saved_gfx_;
    access_watch = saved_watch_;
    number_of_bytes_writen = saved_counter_;
}

StepsRun RoutineSession::run(uint64_t step_bound, uint32_t output_limit, bool to_return) {
    StepsRun run;
    while (run.steps < step_bound) {
        PROCESSOR_CHECK();
        if (ProgramCounter < code_low_) code_low_ = ProgramCounter;
        if (ProgramCounter + 4 > code_end_) code_end_ = ProgramCounter + 4;
        const int32_t result = exc_opcode(ReadOpcode());
        ++run.steps;
        if (result == STEP_RETURNED) {
            run.end = StepsEnd::Returned;
            return run;
        }
        // Anything unexpected leaves the end at its default, Failed. The limit is tested after the
        // step, so the store that passed it has already been made.
        if (result != STEP_EXECUTED || watch_.write_end > output_limit) return run;
        if (!to_return && (ProgramCounter & 0xFFFFFFu) == kRoutineLoop) {
            run.end = StepsEnd::LoopHead;
            return run;
        }
    }
    return run;
}
