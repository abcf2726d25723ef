/*
 * Keeps one pid per pool slot, 0 when empty, in sig_atomic_t cells, so that a signal handler never
 * reads a half-written one.
 */
#include "base/live_workers.h"

#include <sys/wait.h>

#include <cerrno>
#include <csignal>

#include "base/worker_process.h"

namespace {

volatile std::sig_atomic_t worker_pids[kMaxWorkers];

}  // namespace

void record_live_worker(int slot, pid_t pid) {
    worker_pids[slot] = pid;
}

void forget_live_worker(int slot) {
    worker_pids[slot] = 0;
}

void forget_live_workers() {
    for (auto& pid : worker_pids) pid = 0;
}

void stop_live_workers() {
    for (int slot = 0; slot < kMaxWorkers; ++slot) {
        const pid_t pid = worker_pids[slot];
        if (pid <= 0) continue;
        ::kill(pid, kWorkerStopSignal);
        ::kill(pid, SIGCONT);  // a stopped worker could not act on it
    }
    // Their temporary files are gone once they are.
    for (int slot = 0; slot < kMaxWorkers; ++slot) {
        // Waiting starts only once every live worker is signalled, so that they end side by side
        // and not in turn.
        const pid_t pid = worker_pids[slot];
        if (pid <= 0) continue;
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}
