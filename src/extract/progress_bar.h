// The progress line every extraction job draws: its label, two blanks and up
// to 64 blocks, one for each quota of bytes handled.
#pragma once

#include <cstdint>

#include "base/console_rows.h"
#include "cpu/state.h"

// Blocks of a full bar.
constexpr int32_t kBarBlocks = 64;
// A job's label, its two blanks and a full bar fill a row.
constexpr size_t kLabelColumns = 14;
static_assert(kLabelColumns + 2 + kBarBlocks == kConsoleColumns);

// Blocks printed on the current line, 0 to kBarBlocks.
extern int32_t progress_bars;

// Bytes per block for a job of the given size figure (fraction dropped).
inline int32_t progress_quota(int32_t gfx_filesize) {
    return gfx_filesize / kBarBlocks;
}

// Zeroes the counters and prints the label and two blanks.
void progress_start(const char* gfx_name);

void progress_print_block();

// At most one block per call, and never more than 64 on a line; a count that
// runs ahead of the quota is shown by later calls.
inline void progress_step(int32_t bytes_writen_per_bar) {
    if (progress_bars >= kBarBlocks) return;
    if (progress_bars < 0) return;
    if (number_of_bytes_writen < bytes_writen_per_bar) return;
    number_of_bytes_writen -= bytes_writen_per_bar;
    progress_bars++;
    progress_print_block();
}

// Ends the line unless a full bar already filled every column; such a row
// is ended by whatever is printed next (see run_extraction_catalogue).
// Returns the blocks the bar drew, 0 to kBarBlocks.
int32_t progress_end();

// The full-block character U+2588 in UTF-8 under a UTF-8 locale, else "#"
// (the code page 437 block, 0xDB, shows on no Linux terminal). Either takes
// one cell.
const char* progress_block_text();
