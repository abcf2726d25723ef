#include "app/interrupt.h"

#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstring>

#include "app/console.h"
#include "base/console_rows.h"
#include "base/file_pair.h"
#include "base/live_workers.h"
#include "base/stop_signals.h"
#include "base/whole_file.h"
#include "base/write_all.h"

namespace {

constexpr char kColourReset[] = "\x1b[0m";
// Made up front: a handler may not format text. A line is its start, the
// signal's name and one of the ends.
constexpr char kStart[] = "\nInterrupted by ";
constexpr char kRunEnd[] = ": the files written are whole; no partial file is left.\n";
// Under --insert, which pair stands where the new image and its patch go.
constexpr char kNewPairEnd[] = ": the new image and its patch are in place, and match.\n";
constexpr char kEarlierPairEnd[] = ": nothing replaced; the earlier image and patch stay.\n";
constexpr char kNoPairEnd[] = ": no new image or patch written, no partial file left.\n";
// Each is one row of the console, between its two line breaks, with the
// longest name.
constexpr size_t kLongestStart = console_columns("Interrupted by SIGTERM");
static_assert(kLongestStart + console_columns(kRunEnd) - 1 <= kConsoleColumns);
static_assert(kLongestStart + console_columns(kNewPairEnd) - 1 <= kConsoleColumns);
static_assert(kLongestStart + console_columns(kEarlierPairEnd) - 1 <= kConsoleColumns);
static_assert(kLongestStart + console_columns(kNoPairEnd) - 1 <= kConsoleColumns);

template <size_t N>
void say(const char (&text)[N]) {
    (void)write_all(STDOUT_FILENO, text, N - 1);
}

const char* end_of_line() {
    switch (pair_in_place()) {
        case PairInPlace::NotExpected:
            return kRunEnd;
        case PairInPlace::New:
            return kNewPairEnd;
        case PairInPlace::Earlier:
            return kEarlierPairEnd;
        case PairInPlace::None:
            return kNoPairEnd;
    }
    return kRunEnd;
}

// Only async-signal-safe calls: unlink, rename, lstat, kill, waitpid,
// write, _exit.
void on_interrupt(int signo) {
    // The pair being written, if any, is undone here too.
    remove_partial_file();
    // The workers remove their own temporary files; the line below is true
    // once they are gone.
    stop_live_workers();
    if (console_colours_on()) say(kColourReset);
    say(kStart);
    if (signo == SIGINT) say("SIGINT");
    if (signo == SIGTERM) say("SIGTERM");
    if (signo == SIGHUP) say("SIGHUP");
    const char* end = end_of_line();
    (void)write_all(STDOUT_FILENO, end, std::strlen(end));
    ::_exit(128 + signo);
}

}  // namespace

void install_interrupt_handlers() {
    catch_stop_signals(on_interrupt);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}
