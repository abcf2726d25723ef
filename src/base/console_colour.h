// The console's two foreground colours, for every room that prints: the
// normal text, and failures in the error colour wherever they are printed.
#pragma once

#include <string>

// Green for the normal text, bright red for errors; foreground only, so the
// terminal's own background stays.
enum class ConsoleColour { Green, LightRed };

// Sets the colour on a terminal (not when NO_COLOR is set, nor when TERM is
// unset, empty or "dumb", and never into a pipe or file). The terminal's own
// colours come back when the program ends.
void set_console_colour(ConsoleColour colour);

// Prints text, its own line breaks included, in the error colour, then sets
// the normal colour again: every failure the console shows goes through here.
void print_in_error_colour(const std::string& text);

// True once a colour has been set on the terminal. Safe in a signal handler.
bool console_colours_on();

// text in the error colour, then back to the normal one, when colours are
// on; text as it is otherwise. For text printed later or by another
// process: a render worker's text reaches the console through its parent,
// and a worker forked after the first colour was set colours as it does.
std::string in_error_colour(const std::string& text);
