#include "app/interrupt.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>

#include "app/console.h"
#include "base/whole_file.h"
#include "render/render_workers.h"

namespace {

constexpr char kColourReset[] = "\x1b[0m";
// Made up front: a handler may not format text.
constexpr char kSigint[] =
    "\nInterrupted by SIGINT: the files written before it are complete; no partial file is left.\n";
constexpr char kSigterm[] =
    "\nInterrupted by SIGTERM: the files written before it are complete; no partial file is "
    "left.\n";
constexpr char kSighup[] =
    "\nInterrupted by SIGHUP: the files written before it are complete; no partial file is left.\n";

void write_all(const char* text, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, text, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        text += n;
        size -= static_cast<size_t>(n);
    }
}

// Only async-signal-safe calls: unlink, kill, waitpid, write, _exit.
void on_interrupt(int signo) {
    remove_partial_file();
    // The render workers remove their own temporary files; the line below
    // is true once they are gone.
    stop_render_workers();
    if (console_colours_on()) write_all(kColourReset, sizeof kColourReset - 1);
    if (signo == SIGINT) write_all(kSigint, sizeof kSigint - 1);
    if (signo == SIGTERM) write_all(kSigterm, sizeof kSigterm - 1);
    if (signo == SIGHUP) write_all(kSighup, sizeof kSighup - 1);
    ::_exit(128 + signo);
}

}  // namespace

void install_interrupt_handlers() {
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction action = {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    // A second signal waits until the first one's handler has exited.
    for (int signo : signals) sigaddset(&action.sa_mask, signo);
    for (int signo : signals) {
        struct sigaction old = {};
        if (sigaction(signo, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(signo, &action, nullptr);
    }
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}
