// The decompression job: runs the image's own routine on one compressed set.
#pragma once

#include <cstdint>

// Bound on the steps of one run: far beyond what any set needs, so a routine
// that never returns (an image other than the expected one) still ends.
constexpr int64_t kMaxRoutineSteps = 50'000'000;

// Decompresses the set at ext_offset into gfx__id, pre-sized to gfx_filesize
// bytes, and writes the file whole when the routine returns. Returns false
// when the routine did not return (unemulated opcode, image ended, step
// bound; the file is then left as it was) or the file could not be written.
bool EXTRACT_GRAPHICS(const char* gfx_name, const char* gfx__id, int32_t gfx_filesize,
                      int32_t ext_offset);
