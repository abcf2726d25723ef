/*
 * Runs the image's own decompression routine one instruction at a time until it returns, meets an
 * unemulated opcode, runs out of image or uses up its step bound. Both entry points create the
 * output buffer first, then share run_routine; one saves a file and draws a bar, the other hands
 * the bytes to its caller.
 */
#include "extract/decompress_job.h"

#include "cpu/memory.h"
#include "cpu/opcode_table.h"
#include "cpu/output_file.h"
#include "cpu/state.h"
#include "extract/progress_bar.h"

JobResult EXTRACT_GRAPHICS(const char* gfx_name, const char* gfx__id, int32_t gfx_filesize,
                           int32_t ext_offset) {
    return decompress_with_bound(gfx_name, gfx__id, gfx_filesize, ext_offset, kMaxRoutineSteps)
        .result;
}

namespace {

// The routine's main loop over the image in ROM, the output pre-sized in
// GFX. A bar is drawn only when quota is given: the way back decompresses
// to compare, and shows no bars.
DecompressOutcome run_routine(int32_t ext_offset, int64_t step_bound, const int32_t* quota) {
    GFX_PROCESSOR_RESET(ext_offset);
    int32_t Prev_ProgCounter = 0;

    uint8_t opcode_bytes[4] = {};
    uint8_t rom_bytes[2] = {};
    uint8_t gfx_bytes[2] = {};
    opcodememblock = opcode_bytes;
    romld_memblock = rom_bytes;
    gfx_memblock = gfx_bytes;

    DecompressOutcome outcome;
    outcome.last_result = STEP_EXECUTED;
    int64_t steps = 0;
    for (;;) {
        // Tested before the step, so a bound of 3 runs three steps and stops with steps equal to
        // 3; a bound of 0 runs none.
        if (steps >= step_bound) {
            outcome.result = step_bound_reached(step_bound);
            break;
        }
        // Kept before the opcode is read, so that a failure names the address where the
        // instruction began.
        Prev_ProgCounter = static_cast<int32_t>(ProgramCounter);
        PROCESSOR_CHECK();
        const int32_t opvalue = exc_opcode(ReadOpcode());
        steps++;
        outcome.last_result = opvalue;
        if (opvalue == STEP_UNEMULATED) {
            outcome.result =
                unemulated_opcode(opcodememblock[0], static_cast<uint32_t>(Prev_ProgCounter));
            break;
        }
        if (opvalue == STEP_IMAGE_ENDED) {
            outcome.result = image_ended(rom_short_offset);
            break;
        }
        // The returning step still counts towards the bar, so this comes before the break; a
        // failed step has already left the loop.
        if (quota != nullptr) progress_step(*quota);
        if (opvalue == STEP_RETURNED) break;
    }
    outcome.result.instructions = steps;
    // The three pointers refer to arrays local to this call and must not outlive it.
    opcodememblock = nullptr;
    romld_memblock = nullptr;
    gfx_memblock = nullptr;
    return outcome;
}

}  // namespace

DecompressOutcome decompress_with_bound(const char* gfx_name, const char* gfx__id,
                                        int32_t gfx_filesize, int32_t ext_offset,
                                        int64_t step_bound) {
    gfx_id = gfx__id;
    const int32_t bytes_writen_per_bar = progress_quota(gfx_filesize);
    gfx_create(gfx_id, gfx_filesize > 0 ? static_cast<size_t>(gfx_filesize) : 0);
    progress_start(gfx_name);
    DecompressOutcome outcome = run_routine(ext_offset, step_bound, &bytes_writen_per_bar);
    const int32_t bars = progress_end();
    outcome.result = finish_output(outcome.result, bars);
    return outcome;
}

JobResult decompress_in_memory(int32_t gfx_filesize, int32_t ext_offset,
                               std::vector<uint8_t>& bytes) {
    gfx_create("", gfx_filesize > 0 ? static_cast<size_t>(gfx_filesize) : 0);
    const DecompressOutcome outcome = run_routine(ext_offset, kMaxRoutineSteps, nullptr);
    bytes.clear();
    // The swap takes the buffer without copying and must come before gfx_discard. After a failure
    // bytes stays empty, whatever the caller passed in.
    if (outcome.result.written()) bytes.swap(GFX.bytes);
    gfx_discard();
    return outcome.result;
}
