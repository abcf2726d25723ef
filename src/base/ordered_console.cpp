/*
 * Buffers text per job and writes it in job order, passing a job only once it has ended.
 */
#include "base/ordered_console.h"

#include <cstdio>

void OrderedConsole::add(int job, const std::string& text) {
    if (text.empty()) return;
    Job& state = jobs_[static_cast<size_t>(job)];
    state.unprinted += text;
    // Kept apart from unprinted, which print_ready empties: the row may still be open after its
    // text is gone.
    state.at_line_start = text.back() == '\n';
}

void OrderedConsole::print_ready() {
    bool wrote = false;
    while (printed_ < jobs_.size()) {
        Job& job = jobs_[printed_];
        if (!job.unprinted.empty()) {
            std::fwrite(job.unprinted.data(), 1, job.unprinted.size(), stdout);
            job.unprinted.clear();
            wrote = true;
        }
        if (!job.ended) break;
        ++printed_;
    }
    if (wrote) std::fflush(stdout);
}
