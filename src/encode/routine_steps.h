// The image's routine run by the encoder: to the next pass through its loop
// head (one token of the stream), or to its return, with every data access
// seen by an AccessWatch. No file, no bar: the output is GFX in memory.
#pragma once

#include <cstdint>

#include "cpu/access_watch.h"

enum class StepsEnd {
    LoopHead,  // came back to the loop head: a token ended
    Returned,  // the routine returned
    Failed,    // unemulated opcode, image ended, step bound, or output past its limit
};

struct StepsRun {
    StepsEnd end = StepsEnd::Failed;
    uint64_t steps = 0;
};

// Holds the interpreter's transfer buffers and an AccessWatch for as long
// as the encoder runs the routine, and puts back what was there before.
class RoutineSession {
   public:
    RoutineSession();
    ~RoutineSession();
    RoutineSession(const RoutineSession&) = delete;
    RoutineSession& operator=(const RoutineSession&) = delete;

    AccessWatch& watch() { return watch_; }
    // The image bytes fetched as instructions so far: a search must not
    // write there.
    uint32_t code_low() const { return code_low_; }
    uint32_t code_end() const { return code_end_; }

    // Steps from the present state until the loop head is reached after at
    // least one step (or, with to_return, until the routine returns), at
    // most step_bound steps and never storing at or past output_limit.
    StepsRun run(uint64_t step_bound, uint32_t output_limit, bool to_return = false);

   private:
    uint8_t opcode_bytes_[4] = {};
    uint8_t rom_bytes_[2] = {};
    uint8_t gfx_bytes_[2] = {};
    uint8_t* saved_opcode_ = nullptr;
    uint8_t* saved_rom_ = nullptr;
    uint8_t* saved_gfx_ = nullptr;
    AccessWatch* saved_watch_ = nullptr;
    int32_t saved_counter_ = 0;
    AccessWatch watch_;
    uint32_t code_low_ = UINT32_MAX;
    uint32_t code_end_ = 0;
};
