// The pool's workers alive at this moment, for a signal handler that must
// stop them: a fixed table of pids it can read at any moment.
#pragma once

#include <sys/types.h>

// Most workers a pool runs at once.
constexpr int kMaxWorkers = 64;

// A slot holds a pid only while that process is ours and not yet reaped,
// so that a handler never signals a stranger. Change slots only with the
// stop signals held.
void record_live_worker(int slot, pid_t pid);
void forget_live_worker(int slot);
// In a new worker: the pool is its parent's, it has no workers to stop.
void forget_live_workers();

// Ends the live workers and waits for them; each removes its temporary
// file on the way out. Async-signal-safe (kill and waitpid over a fixed
// array), for a signal handler that is about to end the process.
void stop_live_workers();
