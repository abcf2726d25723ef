// Console conventions: colours, ENTER waits, lines that fit 80 columns.
#pragma once

#include <string>

#include "base/console_rows.h"

// Green for the normal text, bright red for errors; foreground only, so the
// terminal's own background stays.
enum class ConsoleColour { Green, LightRed };

// Sets the colour on a terminal (not when NO_COLOR is set, nor when TERM is
// unset, empty or "dumb", and never into a pipe or file). The terminal's own
// colours come back when the program ends.
void set_console_colour(ConsoleColour colour);

// True once a colour has been set on the terminal. Safe in a signal handler.
bool console_colours_on();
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
