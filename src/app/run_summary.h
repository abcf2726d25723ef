// The closing lines of a run: what was written, how many jobs failed, and
// the closing prompt that says whether everything could be extracted.
#pragma once

#include <string>

#include "app/result_files.h"
#include "app/run_tally.h"

// "Wrote 18 graphics sets, 41 palettes, 13 tile maps and 5,026 images;
// 5 tile sets skipped." with the run's own numbers.
std::string summary_line(const RunTally& tally);

// The line after the summary that says where the overview page and the
// manifest are, or names the one that was written; empty when neither was.
std::string result_files_line(const ResultFiles& results);

// Prints the summary line, the result files' line and the line of each file
// that could not be written, the count of failed jobs (palette exports
// included) when there are any, and the closing prompt. Returns the number
// of failed jobs plus the number of result files not written.
int print_closing_lines(const ResultFiles& results);
