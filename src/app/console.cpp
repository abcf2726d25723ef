#include "app/console.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Read by the interrupt handler, hence a plain flag.
volatile std::sig_atomic_t colours_on = 0;
bool waits_skipped = false;

bool colour_allowed() {
    const char* no_color = std::getenv("NO_COLOR");
    if (no_color != nullptr && no_color[0] != '\0') return false;
    // A terminal of unknown kind, or one that says it has no codes, gets none.
    const char* term = std::getenv("TERM");
    if (term == nullptr || term[0] == '\0' || std::strcmp(term, "dumb") == 0) return false;
    return isatty(STDOUT_FILENO) == 1;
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
    std::fputs(colour == ConsoleColour::Green ? "\x1b[0;32m" : "\x1b[0;91m", stdout);
}

void skip_waits(bool skip) {
    // A prompt that went into a log would leave the user waiting on nothing.
    waits_skipped = skip || isatty(STDIN_FILENO) != 1 || isatty(STDOUT_FILENO) != 1;
}

bool console_colours_on() {
    return colours_on != 0;
}

void wait_for_enter() {
    if (waits_skipped) {
        std::fputs("\n", stdout);
        std::fflush(stdout);
        return;
    }
    std::fflush(stdout);
    (void)std::getchar();
}

void report_failure(const std::string& line) {
    set_console_colour(ConsoleColour::LightRed);
    print_wrapped(line);
    std::fputs("Press ENTER to quit . . .", stdout);
    wait_for_enter();
}
