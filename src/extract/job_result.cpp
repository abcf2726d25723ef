/*
 * Builds the results of jobs that stopped early, closes a job's output file, and turns a result
 * into console text. finish_output passes an early failure through unchanged but for the bar
 * count, so the first reason is the one reported.
 */
#include "extract/job_result.h"

#include "base/console_rows.h"
#include "base/crc32.h"
#include "base/failure_lines.h"
#include "base/number_text.h"
#include "cpu/output_file.h"
#include "extract/progress_bar.h"

namespace {

JobResult failed(JobEnd end, std::string message) {
    JobResult result;
    result.end = end;
    result.message = std::move(message);
    return result;
}

}  // namespace

JobResult image_ended(uint32_t offset) {
    return failed(JobEnd::ImageEnded, "The image ends before offset $" + hex_digits(offset) +
                                          ". The operation failed!");
}

JobResult step_bound_reached(int64_t step_bound) {
    return failed(JobEnd::StepBound, "The routine ran " + std::to_string(step_bound) +
                                         " steps without returning. The operation failed!");
}

JobResult unemulated_opcode(uint8_t opcode, uint32_t address) {
    return failed(JobEnd::Unemulated, "Opcode 0x" + hex_digits(opcode, 2) + " found at $" +
                                          hex_digits(address) +
                                          " is unemulated. The operation failed!");
}

JobResult finish_output(JobResult ended, int32_t bars) {
    ended.bars = bars;
    // Half-decoded or zero-filled bytes would pass for a good file and feed
    // the renderer, so a job that stopped writes nothing.
    if (!ended.written()) {
        gfx_discard();
        return ended;
    }
    // gfx_save gives 0 on success, so a nonzero value is the reason put in the message.
    if (const int error = gfx_save()) {
        ended.end = JobEnd::NotWritten;
        ended.message = not_written_line(GFX.path, error) + ".";
        return ended;
    }
    // Reached only after a successful save, so a failed job keeps its size and CRC-32 at 0.
    ended.bytes = GFX.bytes.size();
    ended.crc32 = crc32_of(GFX.bytes.data(), GFX.bytes.size());
    return ended;
}

std::string job_failure_text(const JobResult& result) {
    if (result.written()) return "";
    // progress_end has already ended the row of a short bar, so only a full one needs a break
    // here.
    const bool bar_full = result.bars == kBarBlocks;
    std::string text = bar_full ? "\n" : "";
    text += wrapped_text(result.message, "    ");
    if (result.end == JobEnd::Unemulated) text += "\n";
    // An unemulated opcode after a short bar thus gets two extra breaks, after a full bar one; a
    // file that could not be written gets none.
    if (result.end != JobEnd::NotWritten && !bar_full) text += "\n";
    return text;
}
