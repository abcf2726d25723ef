// Console conventions: colours, ENTER waits, lines that fit 80 columns.
#pragma once

#include <string>
#include <vector>

#include "base/console_colour.h"
#include "base/console_rows.h"

// With skip set, or unless standard input and standard output are both
// terminals, waits return at once after printing the line break the user's
// ENTER would have echoed.
void skip_waits(bool skip);

// Flushes standard output and takes one character from standard input.
// Returns at once at end of input.
void wait_for_enter();

// Prints line in the error colour, wrapped to the console, then the closing
// prompt, and waits: how a run that cannot go on ends.
void report_failure(const std::string& line);

// The same for several lines, each wrapped on its own; a line that starts
// with blanks keeps them as its margin.
void report_failure(const std::vector<std::string>& lines);
