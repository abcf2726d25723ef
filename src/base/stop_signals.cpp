/*
 * Blocks the stop signals by saving the calling thread's mask and later restoring it, and installs
 * a handler only after querying each signal's disposition.
 */
#include "base/stop_signals.h"

#include <pthread.h>

SignalsHeld::SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signo : kStopSignals) sigaddset(&held, signo);
    pthread_sigmask(SIG_BLOCK, &held, &before_);
}

SignalsHeld::~SignalsHeld() {
    // Setting the saved mask, rather than unblocking, keeps an outer hold in force.
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

void catch_stop_signals(void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // A second signal waits until the first one's handler has exited.
    for (int signo : kStopSignals) sigaddset(&action.sa_mask, signo);
    for (int signo : kStopSignals) {
        struct sigaction old = {};
        // The null action only queries, so an inherited SIG_IGN is seen before anything overwrites
        // it.
        const bool ignored = sigaction(signo, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
        if (ignored) continue;
        sigaction(signo, &action, nullptr);
    }
}
