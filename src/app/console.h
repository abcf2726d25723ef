// Console conventions: colours, ENTER waits, full-width lines.
#pragma once

// The two colour settings of the run: "02" green on black, "0C" light red on black.
enum class ConsoleColour { Green, LightRed };

// Sets the colour on a terminal (not when NO_COLOR is set, and never into a
// pipe or file). The terminal's own colours come back when the program ends.
void set_console_colour(ConsoleColour colour);

// True once a colour has been set on the terminal. Safe in a signal handler.
bool console_colours_on();

// Flushes standard output and takes one character from standard input.
// Returns at once at end of input, so a run with no input goes through.
void wait_for_enter();
