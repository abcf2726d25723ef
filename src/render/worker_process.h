// The worker's side of the pool: a process forked from the parent that runs
// the jobs sent to it, one at a time, with its standard output on a pipe to
// the parent, and sends back each job's result.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include "render/shared_progress.h"
#include "render/worker_pool.h"

// Runs in the new process, with only its own ends of the control socket
// and the text pipe open: restores the signal mask the parent held, catches
// the stop signals (its temporary file goes with it), reads job numbers
// from control and answers each with a result frame, until the parent
// closes the socket. Ends with _exit, so no atexit handler of the parent's
// runs here.
[[noreturn]] void run_worker_process(int control, int text, pid_t parent, const sigset_t& mask,
                                     const WorkerJob& run_job, SharedProgress& progress);
