#include "extract/job_report.h"

#include <cstdio>
#include <cstring>

#include "base/console_rows.h"
#include "cpu/output_file.h"
#include "extract/progress_bar.h"

void report_image_ended(uint32_t offset) {
    std::printf("\nThe image ends before offset $%X. The operation failed!\n", offset);
}

bool finish_output_and_report(bool job_finished) {
    // Half-decoded or zero-filled bytes would pass for a good file and feed
    // the renderer, so a failed job writes nothing.
    if (!job_finished) {
        gfx_discard();
        return false;
    }
    if (gfx_save()) return true;
    if (progress_bars == 64) std::fputs("\n", stdout);  // a full bar left its row open
    print_wrapped("Could not write \"" + GFX.path + "\": " + std::strerror(GFX.error), "    ");
    return false;
}
