#include "extract/decompress_job.h"

#include <string>

#include "base/number_text.h"
#include "cpu/memory.h"
#include "cpu/opcode_table.h"
#include "cpu/output_file.h"
#include "cpu/state.h"
#include "extract/job_report.h"
#include "extract/progress_bar.h"

namespace {

void report_unemulated(uint8_t opcode, int32_t address) {
    report_job_failure("Opcode 0x" + hex_digits(opcode, 2) + " found at $" +
                           hex_digits(static_cast<uint32_t>(address)) +
                           " is unemulated. The operation failed!",
                       "\n\n");
}

void report_step_bound(int64_t step_bound) {
    report_job_failure("The routine ran " + std::to_string(step_bound) +
                       " steps without returning. The operation failed!");
}

}  // namespace

bool EXTRACT_GRAPHICS(const char* gfx_name, const char* gfx__id, int32_t gfx_filesize,
                      int32_t ext_offset, int64_t* steps) {
    const DecompressOutcome outcome =
        decompress_with_bound(gfx_name, gfx__id, gfx_filesize, ext_offset, kMaxRoutineSteps);
    if (steps != nullptr) *steps = outcome.steps;
    return outcome.written && outcome.last_result == STEP_RETURNED;
}

DecompressOutcome decompress_with_bound(const char* gfx_name, const char* gfx__id,
                                        int32_t gfx_filesize, int32_t ext_offset,
                                        int64_t step_bound) {
    gfx_id = gfx__id;
    const int32_t bytes_writen_per_bar = progress_quota(gfx_filesize);
    GFX_PROCESSOR_RESET(ext_offset);
    int32_t Prev_ProgCounter = 0;

    uint8_t opcode_bytes[4] = {};
    uint8_t rom_bytes[2] = {};
    uint8_t gfx_bytes[2] = {};
    opcodememblock = opcode_bytes;
    romld_memblock = rom_bytes;
    gfx_memblock = gfx_bytes;

    gfx_create(gfx_id, gfx_filesize > 0 ? static_cast<size_t>(gfx_filesize) : 0);
    progress_start(gfx_name);

    DecompressOutcome outcome{STEP_EXECUTED, 0, false};
    for (;;) {
        if (outcome.steps >= step_bound) {
            report_step_bound(step_bound);
            break;
        }
        Prev_ProgCounter = static_cast<int32_t>(ProgramCounter);
        PROCESSOR_CHECK();
        const int32_t opvalue = exc_opcode(ReadOpcode());
        outcome.steps++;
        outcome.last_result = opvalue;
        if (opvalue == STEP_UNEMULATED) {
            report_unemulated(opcodememblock[0], Prev_ProgCounter);
            break;
        }
        if (opvalue == STEP_IMAGE_ENDED) {
            report_image_ended(rom_short_offset);
            break;
        }
        progress_step(bytes_writen_per_bar);
        if (opvalue == STEP_RETURNED) break;
    }
    progress_end();

    outcome.written = finish_output_and_report(outcome.last_result == STEP_RETURNED);
    opcodememblock = nullptr;
    romld_memblock = nullptr;
    gfx_memblock = nullptr;
    return outcome;
}
