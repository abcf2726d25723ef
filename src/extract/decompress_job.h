// The decompression job: runs the image's own routine on one compressed set.
#pragma once

#include <cstdint>
#include <vector>

#include "extract/job_result.h"

// Bound on the steps of one run: far beyond what any set needs, so a routine
// that never returns (an image other than the expected one) still ends.
constexpr int64_t kMaxRoutineSteps = 50'000'000;

// Decompresses the set at ext_offset into gfx__id, pre-sized to gfx_filesize
// bytes, and writes the file whole when the routine returns. The result
// counts the instructions the routine ran, and says why the file was not
// written when the routine did not return (unemulated opcode, image ended,
// step bound; the file is then left as it was) or it could not be saved.
JobResult EXTRACT_GRAPHICS(const char* gfx_name, const char* gfx__id, int32_t gfx_filesize,
                           int32_t ext_offset);

// How one decompression run ended, for callers that need more than its result.
struct DecompressOutcome {
    int32_t last_result = 0;  // result code (STEP_*) of the last step taken
    JobResult result;         // its instructions: the steps taken, equal to the
                              // bound when the bound ended the run
};

// The job EXTRACT_GRAPHICS runs, with the step bound given: fuzzing needs a
// bound small enough to try many inputs a second.
DecompressOutcome decompress_with_bound(const char* gfx_name, const char* gfx__id,
                                        int32_t gfx_filesize, int32_t ext_offset,
                                        int64_t step_bound);

// The same routine on the image in ROM, with no bar and no file: bytes gets
// what it decompressed when it returned (the result is then written()),
// and is empty otherwise.
JobResult decompress_in_memory(int32_t gfx_filesize, int32_t ext_offset,
                               std::vector<uint8_t>& bytes);
