// Text from outside the program (a path, an option, a system message) as
// the console may show it: no byte of it can drive the terminal.
#pragma once

#include <string>
#include <string_view>

// Control characters become escapes (\a \b \t \n \v \f \r \e, \xNN for the
// other C0 codes and DEL, \u0080 to \u009f for the C1 codes), as do the
// zero-width and bidirectional controls (\u200b to \u200f, \u202a to
// \u202e, \u2066 to \u2069), which would make what is shown differ from
// what is there; a byte that is not part of valid UTF-8 becomes \xNN, and a
// backslash \\, so that what is shown can be read back unambiguously.
// Everything else is kept as it is.
std::string printable(std::string_view text);
