// The closing lines of a run: what was written, how many jobs failed, and
// the closing prompt that says whether everything could be extracted.
#pragma once

#include <string>

#include "extract/catalogue.h"
#include "render/tileset_catalogue.h"

// 5026 -> "5,026".
std::string with_thousands(long number);

// "Wrote 18 graphics sets, 41 palettes, 13 tile maps and 5,026 images;
// 5 tile sets skipped." with the run's own numbers.
std::string summary_line(const ExtractionReport& extracted, const RenderReport& rendered);

// Prints the summary line, the count of failed jobs when there are any, and
// the closing prompt. Returns the number of failed jobs.
int print_closing_lines(const ExtractionReport& extracted, const RenderReport& rendered);
