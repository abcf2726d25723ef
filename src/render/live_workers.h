// The render workers alive at this moment, for a signal handler that must
// stop them: a fixed table of pids it can read at any moment.
#pragma once

#include <signal.h>
#include <sys/types.h>

// Most workers a pool runs at once.
constexpr int kMaxWorkers = 64;

// The signals that stop a run and its workers: Ctrl-C, kill, a terminal
// that went away.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Makes handler catch each stop signal, with the others held while it runs.
// One the process was started ignoring (nohup, a background job) stays
// ignored, but for SIGTERM when always_sigterm is set.
void catch_stop_signals(void (*handler)(int), bool always_sigterm);

// Holds the stop signals while it lives, so that a handler sees a
// worker either fully recorded or not at all.
class SignalsHeld {
   public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

    // The mask as it was before, for a forked worker to restore.
    const sigset_t& before() const { return before_; }

   private:
    sigset_t before_;
};

// A slot holds a pid only while that process is ours and not yet reaped,
// so that a handler never signals a stranger. Change slots only with the
// signals held.
void record_live_worker(int slot, pid_t pid);
void forget_live_worker(int slot);
// In a new worker: the pool is its parent's, it has no workers to stop.
void forget_live_workers();

// Ends the live workers and waits for them; each removes its temporary
// file on the way out. Async-signal-safe (kill and waitpid over a fixed
// array), for a signal handler that is about to end the process.
void stop_render_workers();
