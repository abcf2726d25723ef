// The process pool with made-up jobs: how a worker ends is told truly, a
// signal the run ignores stays ignored in its workers, and a pool that
// wants a fresh worker for each job gets one.
#include "base/process_pool.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

std::string printed_by_pool(const std::function<void()>& fn) {
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    fn();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Sets a signal's disposition for a test's span, as a shell would have left
// it for the run.
class Disposition {
   public:
    Disposition(int signo, void (*handler)(int)) : signo_(signo) {
        struct sigaction action = {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        sigaction(signo, &action, &before_);
    }
    ~Disposition() { sigaction(signo_, &before_, nullptr); }
    Disposition(const Disposition&) = delete;
    Disposition& operator=(const Disposition&) = delete;

   private:
    int signo_;
    struct sigaction before_ = {};
};

// What each job came to: its result, or "lost: " and how its worker ended.
struct Ends {
    std::vector<std::string> of;
    std::string printed;
};

Ends run_jobs(int count, int workers, const std::function<std::string(int)>& run,
              bool worker_a_job = false,
              const std::function<bool(const std::string&)>& accept = {}) {
    Ends ends;
    ends.of.assign(static_cast<size_t>(count), "never settled");
    PoolJobs jobs;
    jobs.count = count;
    jobs.run = run;
    jobs.take = [&](int job, const std::string& result) {
        if (accept && !accept(result)) return false;
        ends.of[static_cast<size_t>(job)] = result;
        return true;
    };
    jobs.lost = [&](int job, const std::string& how) {
        ends.of[static_cast<size_t>(job)] = "lost: " + how;
        return std::string("  lost\n");
    };
    jobs.worker_a_job = worker_a_job;
    ends.printed = printed_by_pool([&] { run_in_workers(jobs, workers); });
    return ends;
}

struct EndCase {
    const char* name;
    void (*end)();  // how job 1's worker ends in the middle of it
    const char* how;
};

const EndCase kEndCases[] = {
    {"Killed", [] { raise(SIGKILL); }, "lost: killed by signal 9"},
    {"Terminated", [] { raise(SIGTERM); }, "lost: killed by signal 15"},
    {"HungUp", [] { raise(SIGHUP); }, "lost: killed by signal 1"},
    {"Exited", [] { _exit(3); }, "lost: exit status 3"},
    {"ExitedWell", [] { _exit(0); }, "lost: exit status 0"},
};

class WorkerEnd : public testing::TestWithParam<EndCase> {};

// The job is lost with the way its worker ended, its text ends with what
// lost gave, and the jobs after it run on a new worker.
TEST_P(WorkerEnd, IsToldWithTheJobItsWorkerHeld) {
    for (const bool worker_a_job : {false, true}) {
        const Ends ends = run_jobs(
            4, 2,
            [](int job) {
                std::printf("Job %d", job);
                if (job == 1) {
                    std::fflush(stdout);
                    GetParam().end();
                }
                std::printf(" done\n");
                return "ran " + std::to_string(job);
            },
            worker_a_job);
        EXPECT_EQ(ends.of, (std::vector<std::string>{"ran 0", GetParam().how, "ran 2", "ran 3"}))
            << worker_a_job;
        EXPECT_EQ(ends.printed, "Job 0 done\nJob 1\n  lost\nJob 2 done\nJob 3 done\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, WorkerEnd, testing::ValuesIn(kEndCases),
                         [](const auto& row) { return std::string(row.param.name); });

// A result the caller cannot read (take refuses it) is no result: the job
// is lost with that said, not with the signal that then stops its worker.
TEST(ProcessPool, AResultTheCallerRefusesLosesItsJobWithThatReason) {
    const Ends ends = run_jobs(
        3, 2,
        [](int job) { return job == 1 ? std::string("garbled") : "ran " + std::to_string(job); },
        false, [](const std::string& result) { return result != "garbled"; });
    EXPECT_EQ(ends.of,
              (std::vector<std::string>{"ran 0", "lost: it sent back no whole result", "ran 2"}));
}

// nohup leaves SIGHUP ignored, a shell's background job SIGINT; a worker
// keeps it ignored, so that the hangup that the run outlives does not end
// its workers either. SIGTERM ignored is kept too: the pool stops its
// workers with a signal of its own.
TEST(ProcessPool, ASignalTheRunIgnoresIsIgnoredInItsWorkers) {
    for (const int signo : {SIGHUP, SIGINT, SIGTERM}) {
        const Disposition ignored(signo, SIG_IGN);
        const Ends ends = run_jobs(3, 3, [signo](int job) {
            raise(signo);
            return "ran " + std::to_string(job) + " in " + std::to_string(getpid());
        });
        for (size_t job = 0; job < 3; ++job) {
            EXPECT_EQ(ends.of[job].rfind("ran " + std::to_string(job) + " in ", 0), 0u)
                << strsignal(signo) << ": " << ends.of[job];
            EXPECT_EQ(ends.of[job].find(" in " + std::to_string(getpid())), std::string::npos)
                << "the job ran here, not in a worker";
        }
    }
}

// A signal the run catches ends a worker that gets it, and is told.
TEST(ProcessPool, ASignalTheRunCatchesEndsTheWorkerThatGetsIt) {
    const Disposition caught(SIGHUP, [](int) {});
    const Ends ends = run_jobs(2, 2, [](int job) {
        if (job == 1) raise(SIGHUP);
        return "ran " + std::to_string(job);
    });
    EXPECT_EQ(ends.of, (std::vector<std::string>{"ran 0", "lost: killed by signal 1"}));
}

// Each job in a process of its own when asked; otherwise a worker takes one
// job after another.
TEST(ProcessPool, AWorkerForEachJobWhenAsked) {
    const auto pid_of_job = [](int) { return std::to_string(getpid()); };
    const Ends fresh = run_jobs(6, 2, pid_of_job, true);
    EXPECT_EQ(std::set<std::string>(fresh.of.begin(), fresh.of.end()).size(), 6u);
    const Ends kept = run_jobs(6, 2, pid_of_job, false);
    EXPECT_LE(std::set<std::string>(kept.of.begin(), kept.of.end()).size(), 2u);
    for (const std::string& pid : fresh.of) EXPECT_NE(pid, std::to_string(getpid()));
}

// No worker at all: every job runs here, in order.
TEST(ProcessPool, NoWorkersRunsEveryJobHere) {
    const Ends ends = run_jobs(3, 0, [](int job) {
        std::printf("Job %d\n", job);
        return std::to_string(getpid());
    });
    EXPECT_EQ(ends.of, std::vector<std::string>(3, std::to_string(getpid())));
    EXPECT_EQ(ends.printed, "Job 0\nJob 1\nJob 2\n");
}

}  // namespace
