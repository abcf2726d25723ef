// Runs the image's routine from reset outside any job, for tests and
// benchmarks: output kept in memory, no file, no progress line.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <vector>

struct RoutineRun {
    int32_t result = -1;  // result code of the last step
    uint64_t steps = 0;
    std::vector<uint8_t> output;
    int32_t bytes_stored = 0;
    std::bitset<256> executed;  // filled only when asked for
};

// Steps the routine for the data at offset until a step does not return
// "executed" or step_bound steps have run. The image must be loaded.
RoutineRun run_routine(int32_t offset, size_t output_size, uint64_t step_bound,
                       bool record_opcodes = false);
