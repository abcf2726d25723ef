#include "extract/job_report.h"

#include <cstdio>
#include <cstring>

#include "base/console_rows.h"
#include "base/number_text.h"
#include "cpu/output_file.h"
#include "extract/progress_bar.h"

std::string job_failure_message;

void report_job_failure(const std::string& message, const char* after) {
    job_failure_message = message;
    std::printf("\n%s%s", message.c_str(), after);
}

void report_image_ended(uint32_t offset) {
    report_job_failure("The image ends before offset $" + hex_digits(offset) +
                       ". The operation failed!");
}

bool finish_output_and_report(bool job_finished) {
    // Half-decoded or zero-filled bytes would pass for a good file and feed
    // the renderer, so a failed job writes nothing.
    if (!job_finished) {
        gfx_discard();
        return false;
    }
    if (gfx_save()) return true;
    if (progress_bars == kBarBlocks) std::fputs("\n", stdout);  // a full bar left its row open
    job_failure_message = "Could not write \"" + GFX.path + "\": " + std::strerror(GFX.error);
    print_wrapped(job_failure_message, "    ");
    return false;
}
