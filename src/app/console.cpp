/*
 * Ends a failed run with a coloured message and a prompt, and holds the one flag that decides
 * whether prompts wait. The flag starts false, so skip_waits has to run before the first prompt
 * for its choice to count.
 */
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
    // A prompt without a line break could otherwise stay in the buffer while getchar blocks.
    std::fflush(stdout);
    (void)std::getchar();
}

void report_failure(const std::string& line) {
    report_failure(std::vector<std::string>{line});
}

void report_failure(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += wrapped_text(line, line.substr(0, line.find_first_not_of(' ')));
    }
    print_in_error_colour(text + "Press ENTER to quit . . .");
    wait_for_enter();
}
