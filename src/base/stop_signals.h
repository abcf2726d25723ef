// The signals that stop a run (Ctrl-C, kill, a terminal that went away):
// caught by the run and its workers, and held while a step must not be cut
// in two (a worker recorded, a pair of files renamed).
#pragma once

#include <signal.h>

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Makes handler catch each stop signal, with the others held while it runs.
// One the process was started ignoring (nohup, a background job) stays
// ignored: in the run, and in every worker forked from it.
void catch_stop_signals(void (*handler)(int));

// Holds the stop signals while it lives: a handler sees what was done under
// it either whole or not at all.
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
