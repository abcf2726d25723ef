// The worker pool with made-up jobs: whatever order the workers finish in,
// the console reads as if one process had run the jobs in turn.
#include "render/worker_pool.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/live_workers.h"
#include "render/render_test_support.h"

namespace fs = std::filesystem;

namespace {

void say(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

void pause_ms(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A job that prints its label, works, then ends its line; returns the pid
// of the process it ran in as its count.
TileSetResult labelled_job(int job, int work_ms, const std::string& after = "") {
    say("Job " + std::to_string(job) + " . . .");
    pause_ms(work_ms);
    say(" done\n" + after);
    TileSetResult result;
    result.images_written = static_cast<int>(getpid());
    return result;
}

// Each job takes less time than the one before it, so the workers finish
// them back to front.
TEST(RenderWorkers, LaterJobsFinishedFirstStillPrintInJobOrder) {
    std::vector<TileSetResult> results;
    const std::string printed = capture_stdout([&] {
        results = run_on_workers(6, 3, [](int job, TileSetProgress&) {
            return labelled_job(job, (6 - job) * 40, job % 2 == 1 ? "  a note\n" : "");
        });
    });
    EXPECT_EQ(printed,
              "Job 0 . . . done\n"
              "Job 1 . . . done\n  a note\n"
              "Job 2 . . . done\n"
              "Job 3 . . . done\n  a note\n"
              "Job 4 . . . done\n"
              "Job 5 . . . done\n  a note\n");
    ASSERT_EQ(results.size(), 6u);
    std::set<int> processes;
    for (const TileSetResult& r : results) {
        EXPECT_EQ(r.outcome, TileSetOutcome::Rendered);
        processes.insert(r.images_written);
    }
    EXPECT_EQ(processes.count(static_cast<int>(getpid())), 0u) << "a job ran in the parent";
    EXPECT_LE(processes.size(), 3u);
}

// The first job's label is on the console while it works: job 1, on another
// worker, reads the parent's standard output and lets job 0 finish only
// once the label is there.
TEST(RenderWorkers, TheFirstUnfinishedJobsLabelShowsWhileItWorks) {
    const TempFolder temp;
    const std::string flag = temp.path + "/seen";
    const pid_t parent = getpid();
    const std::string console = "/proc/" + std::to_string(parent) + "/fd/1";
    const auto waited_for = [](const std::function<bool()>& ready) {
        for (int tries = 0; tries < 500; ++tries) {
            if (ready()) return true;
            pause_ms(20);
        }
        return false;
    };
    const std::string printed = capture_stdout([&] {
        run_on_workers(2, 2, [&](int job, TileSetProgress&) {
            TileSetResult result;
            if (job == 0) {
                say("Job 0 . . .");
                say(waited_for([&] { return fs::exists(flag); }) ? " done\n" : " never seen\n");
            } else {
                const bool seen = waited_for([&] {
                    std::ifstream in(console);
                    std::stringstream text;
                    text << in.rdbuf();
                    return text.str().find("Job 0 . . .") != std::string::npos;
                });
                if (seen) std::ofstream(flag) << "";
                say(seen ? "Job 1 saw it\n" : "Job 1 did not see it\n");
            }
            return result;
        });
    });
    EXPECT_EQ(printed, "Job 0 . . . done\nJob 1 saw it\n");
}

struct LostCase {
    const char* name;
    int images;     // the images job 1 counts as written before its worker ends
    void (*end)();  // how the worker of job 1 ends in the middle of it
    const char* message;
    const char* rows;  // the message under the job's label
};

void PrintTo(const LostCase& c, std::ostream* os) {
    *os << c.name;
}

const LostCase kLostCases[] = {
    {"Killed", 0, [] { raise(SIGKILL); },
     "Failed: the worker drawing this set ended unexpectedly (killed by signal 9), no images "
     "written.",
     "  Failed: the worker drawing this set ended unexpectedly (killed by signal 9),\n"
     "    no images written.\n"},
    {"KilledAfterThreeImages", 3, [] { raise(SIGKILL); },
     "Failed: the worker drawing this set ended unexpectedly (killed by signal 9); the 3 images "
     "it wrote are whole.",
     "  Failed: the worker drawing this set ended unexpectedly (killed by signal 9);\n"
     "    the 3 images it wrote are whole.\n"},
    {"ExitedAfterOneImage", 1, [] { _exit(3); },
     "Failed: the worker drawing this set ended unexpectedly (exit status 3); the one image it "
     "wrote is whole.",
     "  Failed: the worker drawing this set ended unexpectedly (exit status 3); the\n"
     "    one image it wrote is whole.\n"},
};

class LostWorker : public testing::TestWithParam<LostCase> {};

// The job fails with a line under its label saying how its worker ended and
// what it wrote, as counted in memory the worker shared; every other job is
// run.
TEST_P(LostWorker, ItsJobFailsAndTheOthersGoOn) {
    std::vector<TileSetResult> results;
    std::vector<std::string> lost;
    const std::string printed = capture_stdout([&] {
        results = run_on_workers(
            5, 2,
            [](int job, TileSetProgress& progress) {
                if (job == 1) {
                    say("Job 1 . . .");
                    for (int n = 1; n <= GetParam().images; ++n) progress.images = n;
                    GetParam().end();
                }
                return labelled_job(job, 10);
            },
            [&](int job, const TileSetProgress& progress, TileSetResult& failed) {
                lost.push_back(std::to_string(job) + " " + std::to_string(progress.images) + " " +
                               failed.message);
                failed.sheet = "added by the caller";
            });
    });
    EXPECT_EQ(printed, std::string("Job 0 . . . done\nJob 1 . . .\n") + GetParam().rows +
                           "Job 2 . . . done\nJob 3 . . . done\nJob 4 . . . done\n");
    EXPECT_EQ(lost, std::vector<std::string>{"1 " + std::to_string(GetParam().images) + " " +
                                             GetParam().message});
    ASSERT_EQ(results.size(), 5u);
    for (int job = 0; job < 5; ++job) {
        EXPECT_EQ(results[job].outcome,
                  job == 1 ? TileSetOutcome::Failed : TileSetOutcome::Rendered)
            << job;
    }
    EXPECT_EQ(results[1].images_written, GetParam().images);
    EXPECT_EQ(results[1].message, GetParam().message);
    EXPECT_EQ(results[1].sheet, "added by the caller");
}

INSTANTIATE_TEST_SUITE_P(Ends, LostWorker, testing::ValuesIn(kLostCases),
                         [](const auto& row) { return std::string(row.param.name); });

// A result longer than one read of the parent's (a long message here)
// comes in several pieces and is put together whole.
TEST(RenderWorkers, AResultThatArrivesInSeveralReadsIsWhole) {
    std::string message;
    for (int i = 0; i < 5000; ++i) message += static_cast<char>('a' + i % 26);
    std::vector<TileSetResult> results;
    capture_stdout([&] {
        results = run_on_workers(3, 2, [&](int job, TileSetProgress&) {
            TileSetResult result;
            result.outcome = TileSetOutcome::Failed;
            result.images_written = 40 + job;
            result.message = message + std::to_string(job);
            result.sheet = "sheet " + std::to_string(job);
            return result;
        });
    });
    ASSERT_EQ(results.size(), 3u);
    for (int job = 0; job < 3; ++job) {
        EXPECT_EQ(results[job].outcome, TileSetOutcome::Failed) << job;
        EXPECT_EQ(results[job].images_written, 40 + job);
        EXPECT_TRUE(results[job].message == message + std::to_string(job)) << job;
        EXPECT_EQ(results[job].sheet, "sheet " + std::to_string(job));
    }
}

// A worker stopped (SIGSTOP, Ctrl-Z on its own) could not act on the
// signal that stops it: stop_live_workers wakes it as well, and returns
// once every worker is gone, each having removed its temporary file. An
// alarm ends the test, rather than a wait for ever, if it does not.
TEST(RenderWorkers, StoppingTheWorkersEndsAStoppedOneToo) {
    const TempFolder folder;
    const std::string pid_file = folder.path + "/stopped";
    std::vector<TileSetResult> results;
    std::thread stopper([&] {
        pid_t pid = 0;
        for (int tries = 0; tries < 500 && pid == 0; ++tries) {
            std::ifstream(pid_file) >> pid;
            if (pid == 0) pause_ms(10);
        }
        // Its state is T once the stop has taken hold.
        for (int tries = 0; tries < 500; ++tries) {
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string pid_field, name, state;
            stat >> pid_field >> name >> state;
            if (state == "T") break;
            pause_ms(10);
        }
        alarm(10);
        stop_live_workers();
        alarm(0);
    });
    capture_stdout([&] {
        results = run_on_workers(2, 2, [&](int job, TileSetProgress&) {
            if (job == 1) {
                std::ofstream(pid_file + ".part") << getpid();
                fs::rename(pid_file + ".part", pid_file);
                raise(SIGSTOP);
            }
            for (;;) pause_ms(10);  // until stopped
            return TileSetResult{};
        });
    });
    stopper.join();
    ASSERT_EQ(results.size(), 2u);
    for (const TileSetResult& result : results) {
        EXPECT_EQ(result.outcome, TileSetOutcome::Failed);
        EXPECT_NE(result.message.find("ended unexpectedly"), std::string::npos) << result.message;
    }
}

// When no process can be made (fork refused, as at a limit of processes)
// the jobs no worker takes run in this process, and the console still reads
// in job order: refused from the first worker on, or from the moment a lost
// worker is to be replaced.
struct RefusedCase {
    const char* name;
    bool after_a_lost_worker;
    const char* printed;
    const char* where;  // where each job ran: "worker", "here", or "failed"
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

const RefusedCase kRefusedCases[] = {
    {"FromTheStart", false,
     "Job 0 . . . done\nJob 1 . . . done\nJob 2 . . . done\nJob 3 . . . done\n",
     "here here here here "},
    {"AfterALostWorker", true,
     "Job 0 . . . done\nJob 1 . . .\n"
     "  Failed: the worker drawing this set ended unexpectedly (killed by signal 9),\n"
     "    no images written.\n"
     "Job 2 . . . done\nJob 3 . . . done\n",
     "worker failed here here "},
};

class ForkRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(ForkRefused, JobsNoWorkerCanTakeRunHereInJobOrder) {
    const RefusedCase& c = GetParam();
    bool refused = !c.after_a_lost_worker;
    int forks_refused = 0;
    const ForkWorker fork_unless_refused = [&]() -> pid_t {
        if (!refused) return fork();
        ++forks_refused;
        errno = EAGAIN;
        return -1;
    };
    std::vector<TileSetResult> results;
    const std::string printed = capture_stdout([&] {
        results = run_on_workers(
            4, 1,
            [&](int job, TileSetProgress&) {
                if (job == 1 && c.after_a_lost_worker) {
                    say("Job 1 . . .");
                    raise(SIGKILL);
                }
                return labelled_job(job, 10);
            },
            [&](int, const TileSetProgress&, TileSetResult&) { refused = true; },
            fork_unless_refused);
    });
    EXPECT_EQ(printed, c.printed);
    std::string where;
    for (const TileSetResult& r : results) {
        where += r.outcome == TileSetOutcome::Failed              ? "failed "
                 : r.images_written == static_cast<int>(getpid()) ? "here "
                                                                  : "worker ";
    }
    EXPECT_EQ(where, c.where);
    EXPECT_GE(forks_refused, 1);
}

INSTANTIATE_TEST_SUITE_P(Forks, ForkRefused, testing::ValuesIn(kRefusedCases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
