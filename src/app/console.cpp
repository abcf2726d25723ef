#include "app/console.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

// Read by the interrupt handler, hence a plain flag.
volatile std::sig_atomic_t colours_on = 0;
bool waits_skipped = false;

bool colour_allowed() {
    const char* no_color = std::getenv("NO_COLOR");
    if (no_color != nullptr && no_color[0] != '\0') return false;
    return isatty(STDOUT_FILENO) == 1;
}

void restore_colours() {
    std::fputs("\x1b[0m", stdout);
    std::fflush(stdout);
}

bool continuation_byte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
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
    waits_skipped = skip || isatty(STDIN_FILENO) != 1;
}

bool console_colours_on() { return colours_on != 0; }

void wait_for_enter() {
    if (waits_skipped) {
        std::fputs("\n", stdout);
        std::fflush(stdout);
        return;
    }
    std::fflush(stdout);
    (void)std::getchar();
}

std::vector<std::string> wrap_to_columns(const std::string& text, size_t width) {
    std::vector<std::string> rows;
    size_t start = 0;
    while (start < text.size()) {
        // Walk one row's worth of columns, remembering the last blank.
        size_t at = start, columns = 0, blank = std::string::npos;
        while (at < text.size() && columns < width) {
            if (text[at] == ' ') blank = at;
            at++;
            while (at < text.size() && continuation_byte(text[at])) at++;
            columns++;
        }
        if (at == text.size()) {
            rows.push_back(text.substr(start));
            break;
        }
        if (text[at] == ' ') blank = at;  // the row ends exactly before a blank
        if (blank != std::string::npos && blank > start) {
            rows.push_back(text.substr(start, blank - start));
            start = blank + 1;
        } else {
            rows.push_back(text.substr(start, at - start));
            start = at;
        }
    }
    if (rows.empty()) rows.emplace_back();
    return rows;
}

void print_wrapped(const std::string& text) {
    for (const std::string& row : wrap_to_columns(text)) {
        std::fputs(row.c_str(), stdout);
        std::fputs("\n", stdout);
    }
}
