// Text for a command line that a test hands to the shell.
#pragma once

#include <string>

// The text as one word of the shell, whatever it holds.
inline std::string shell_quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
