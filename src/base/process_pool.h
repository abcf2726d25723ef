// Jobs run by a pool of worker processes forked from this one, each worker
// taking one job at a time, while the console shows each job's text in job
// order, exactly as one process running them in turn would: the rendering's
// tile sets and the way back's compressed sets.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <functional>
#include <string>

// Makes a worker process: fork() in a run; returns 0 in the new process,
// its pid here, -1 when no process can be made. A test may refuse.
using ForkWorker = std::function<pid_t()>;

struct PoolJobs {
    int count = 0;
    // Runs a job in a worker, or here when no worker can take it: prints
    // the job's text to standard output and returns its result as bytes.
    std::function<std::string(int job)> run;
    // Here, with a job's result: false when the bytes are none of run's
    // results, and the job is then lost as if its worker had ended.
    std::function<bool(int job, const std::string& result)> take;
    // Here, for a job whose worker ended without its result, once that
    // worker is gone: how it ended ("killed by signal 9", "exit status 3",
    // or why its result could not be waited for). Returns the text that
    // ends the job's rows on the console.
    std::function<std::string(int job, const std::string& how)> lost;
    // A new worker for each job, for jobs that may leave a process's state
    // other than they found it; otherwise a worker runs job after job.
    bool worker_a_job = false;
    // On a terminal, once the jobs run past a second, one row rewritten in
    // place: "<label>: N of M done (S s)", ended when they are done.
    std::string progress_label;
    ForkWorker fork_worker;  // empty: fork
};

// Runs jobs 0 to count - 1 on at most `workers` processes (none when
// workers < 1: every job runs here), handing them out in order as workers
// free up. Each job's text reaches standard output in job order: the first
// unfinished job's as it comes, a later job's once every job before it is
// printed. A job whose worker ends without its result is lost (see lost)
// and the other jobs go on, on a new worker. Jobs that no worker can take
// (fork refused) run here, in the same order on the console. The workers
// are recorded for the interrupt handler (base/live_workers), keep each
// stop signal the run ignores, end with their parent, and end with _exit.
void run_in_workers(const PoolJobs& jobs, int workers);

// How a worker ended, from its wait status: "killed by signal 9", "exit
// status 3".
std::string worker_end_text(int status);
