#include "app/interrupt.h"

#include <unistd.h>

#include <csignal>
#include <cstddef>

#include "app/console.h"
#include "base/console_rows.h"
#include "base/live_workers.h"
#include "base/stop_signals.h"
#include "base/whole_file.h"
#include "base/write_all.h"

namespace {

constexpr char kColourReset[] = "\x1b[0m";
// Made up front: a handler may not format text.
constexpr char kSigint[] =
    "\nInterrupted by SIGINT: the files written are whole; no partial file is left.\n";
constexpr char kSigterm[] =
    "\nInterrupted by SIGTERM: the files written are whole; no partial file is left.\n";
constexpr char kSighup[] =
    "\nInterrupted by SIGHUP: the files written are whole; no partial file is left.\n";
// Each is one row of the console, between its two line breaks.
static_assert(console_columns(kSigint) - 2 <= kConsoleColumns);
static_assert(console_columns(kSigterm) - 2 <= kConsoleColumns);
static_assert(console_columns(kSighup) - 2 <= kConsoleColumns);

void say(const char* text, size_t size) {
    (void)write_all(STDOUT_FILENO, text, size);
}

// Only async-signal-safe calls: unlink, kill, waitpid, write, _exit.
void on_interrupt(int signo) {
    remove_partial_file();
    // The workers remove their own temporary files; the line below is true
    // once they are gone.
    stop_live_workers();
    if (console_colours_on()) say(kColourReset, sizeof kColourReset - 1);
    if (signo == SIGINT) say(kSigint, sizeof kSigint - 1);
    if (signo == SIGTERM) say(kSigterm, sizeof kSigterm - 1);
    if (signo == SIGHUP) say(kSighup, sizeof kSighup - 1);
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
