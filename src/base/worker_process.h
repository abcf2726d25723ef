// The worker's side of the process pool: a process forked from the parent
// that runs the jobs sent to it, one at a time, with its standard output on
// a pipe to the parent, and sends back each job's result.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <functional>
#include <string>

// The signal the pool stops its own workers with: its own, as the run may
// have been started with SIGTERM ignored, and a worker keeps that.
constexpr int kWorkerStopSignal = SIGUSR1;

// Runs in the new process, with only its own ends of the control socket
// and the text pipe open: keeps ignored each stop signal the run ignores
// (nohup, a background job) and catches the others and kWorkerStopSignal
// (its temporary file goes with it), restores the signal mask the parent
// held, reads job numbers from control and answers each with a result
// frame, until the parent closes the socket. Ends with _exit, so no atexit
// handler of the parent's runs here.
[[noreturn]] void run_worker_process(int control, int text, pid_t parent, const sigset_t& mask,
                                     const std::function<std::string(int job)>& run_job);
