#include "base/console_colour.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr char kGreen[] = "\x1b[0;32m";
constexpr char kLightRed[] = "\x1b[0;91m";

// Read by the interrupt handler, hence a plain flag.
volatile std::sig_atomic_t colours_on = 0;

// Decided once, so that a worker process, whose standard output is a pipe,
// keeps its parent's answer.
bool colour_allowed() {
    static const bool allowed = [] {
        const char* no_color = std::getenv("NO_COLOR");
        if (no_color != nullptr && no_color[0] != '\0') return false;
        // A terminal of unknown kind, or one that says it has no codes, gets none.
        const char* term = std::getenv("TERM");
        if (term == nullptr || term[0] == '\0' || std::strcmp(term, "dumb") == 0) return false;
        return isatty(STDOUT_FILENO) == 1;
    }();
    return allowed;
}

void restore_colours() {
    std::fputs("\x1b[0m", stdout);
    std::fflush(stdout);
}

}  // namespace

void set_console_colour(ConsoleColour colour) {
    if (!colour_allowed()) return;
    static bool restore_registered = false;
    if (!restore_registered) {
        // The terminal outlives the program, so hand it back as we found it.
        std::atexit(restore_colours);
        restore_registered = true;
        colours_on = 1;
    }
    std::fputs(colour == ConsoleColour::Green ? kGreen : kLightRed, stdout);
}

void print_in_error_colour(const std::string& text) {
    set_console_colour(ConsoleColour::LightRed);
    std::fputs(text.c_str(), stdout);
    set_console_colour(ConsoleColour::Green);
}

bool console_colours_on() {
    return colours_on != 0;
}

std::string in_error_colour(const std::string& text) {
    if (text.empty() || !console_colours_on()) return text;
    return kLightRed + text + kGreen;
}
