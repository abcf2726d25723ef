#include "app/console.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool waits_skipped = false;

}  // namespace

void skip_waits(bool skip) {
    // A prompt that went into a log would leave the user waiting on nothing.
    waits_skipped = skip || isatty(STDIN_FILENO) != 1 || isatty(STDOUT_FILENO) != 1;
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
