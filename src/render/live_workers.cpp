/*
 * Keeps the pids of running workers in a fixed table and ends those workers from it.
 * catch_stop_signals installs a handler, SignalsHeld keeps that handler out while a slot changes,
 * and stop_render_workers walks the table without locks or allocation.
 */
#include "render/live_workers.h"

#include <pthread.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>

namespace {

// sig_atomic_t keeps a handler from seeing a half-written pid; 0 marks a free slot.
volatile std::sig_atomic_t worker_pids[kMaxWorkers];

}  // namespace

SignalsHeld::SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signo : kStopSignals) sigaddset(&held, signo);
    pthread_sigmask(SIG_BLOCK, &held, &before_);
}

void catch_stop_signals(void (*handler)(int), bool always_sigterm) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // A second signal waits until the first one's handler has exited.
    for (int signo : kStopSignals) sigaddset(&action.sa_mask, signo);
    for (int signo : kStopSignals) {
        struct sigaction old = {};
        // A null action only asks for the current one and changes nothing.
        const bool ignored = sigaction(signo, nullptr, &old) == 0 && old.sa_handler == SIG_IGN;
        if (ignored && !(always_sigterm && signo == SIGTERM)) continue;
        sigaction(signo, &action, nullptr);
    }
}

SignalsHeld::~SignalsHeld() {
    // Restores the earlier mask instead of unblocking, so holders can nest; a stop signal that
    // arrived meanwhile may be delivered here.
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

void record_live_worker(int slot, pid_t pid) {
    worker_pids[slot] = pid;
}

void forget_live_worker(int slot) {
    worker_pids[slot] = 0;
}

void forget_live_workers() {
    for (auto& pid : worker_pids) pid = 0;
}

void stop_render_workers() {
    for (int slot = 0; slot < kMaxWorkers; ++slot) {
        const pid_t pid = worker_pids[slot];
        // kill with 0 or a negative pid would signal a whole process group. Signalling all workers
        // before waiting for one lets them finish side by side.
        if (pid <= 0) continue;
        ::kill(pid, SIGTERM);
        ::kill(pid, SIGCONT);  // a stopped worker could not act on it
    }
    // Their temporary files are gone once they are.
    for (int slot = 0; slot < kMaxWorkers; ++slot) {
        const pid_t pid = worker_pids[slot];
        if (pid <= 0) continue;
        // Only an interrupted wait is repeated; another failure, such as no such child, moves on
        // to the next slot.
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}
