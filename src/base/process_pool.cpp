#include "base/process_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/console_rows.h"
#include "base/live_workers.h"
#include "base/number_text.h"
#include "base/ordered_console.h"
#include "base/result_frames.h"
#include "base/stop_signals.h"
#include "base/worker_process.h"
#include "base/write_all.h"

namespace {

using Clock = std::chrono::steady_clock;

// A worker that sends what no worker sends is stopped, and its job lost
// with this rather than the signal that stopped it.
constexpr char kNoResult[] = "it sent back no whole result";

struct Worker {
    int slot = 0;
    pid_t pid = 0;      // 0: no process in this slot
    int control = -1;   // socket: job numbers go out, result frames come in
    int text = -1;      // read end of the worker's standard output
    int job = -1;       // the job in hand, -1 when idle
    std::string inbox;  // frame bytes read so far
};

// The row a terminal shows while the jobs run: rewritten in place, and
// ended with a line break once they are done.
class ProgressRow {
   public:
    ProgressRow(const std::string& label, int total)
        : label_(label), total_(total), shown_(!label.empty() && isatty(STDOUT_FILENO) == 1) {}
    bool shown() const { return shown_; }
    void update(int done) {
        const double seconds = std::chrono::duration<double>(Clock::now() - began_).count();
        if (!shown_ || seconds < 1.0) return;
        started_ = true;
        const std::string row =
            row_in_place(label_ + ": " + with_thousands(done) + " of " + with_thousands(total_) +
                         " done (" + with_thousands(static_cast<long>(seconds)) + " s)");
        if (row == on_screen_) return;
        on_screen_ = row;
        (void)write_all(STDOUT_FILENO, row.data(), row.size());
    }
    void end(int done) {
        update(done);
        if (started_) (void)write_all(STDOUT_FILENO, "\n", 1);
    }

   private:
    std::string label_;
    int total_;
    bool shown_;
    bool started_ = false;
    std::string on_screen_;  // the row the terminal shows now
    Clock::time_point began_ = Clock::now();
};

class Pool {
   public:
    Pool(const PoolJobs& jobs, int workers)
        : jobs_(jobs), console_(jobs.count), row_(jobs.progress_label, jobs.count) {
        if (workers < 1) return;
        workers = std::min({workers, jobs.count, kMaxWorkers});
        workers_.resize(static_cast<size_t>(workers));
        for (int slot = 0; slot < workers; ++slot) {
            workers_[static_cast<size_t>(slot)].slot = slot;
            start(workers_[static_cast<size_t>(slot)]);
        }
    }
    ~Pool() {
        // Idle workers read the end of their socket and leave.
        for (Worker& w : workers_) {
            if (w.pid != 0) reap(w);
        }
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    void run() {
        while (!console_.all_printed()) {
            hand_out();
            if (!any_alive()) {
                // Every job handed out is settled, so the next one's text
                // goes straight to the console.
                console_.print_ready();
                if (next_ < jobs_.count) {
                    const int job = next_++;
                    jobs_.take(job, jobs_.run(job));
                    settle(job);
                }
                continue;
            }
            wait_and_read();
            console_.print_ready();
        }
        row_.end(done_);
    }

   private:
    bool any_alive() const {
        return std::any_of(workers_.begin(), workers_.end(),
                           [](const Worker& w) { return w.pid != 0; });
    }

    void start(Worker& w) {
        int control[2], text[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, control) != 0) return;
        if (::pipe2(text, O_CLOEXEC) != 0) {
            ::close(control[0]);
            ::close(control[1]);
            return;
        }
        // A child must not inherit text still in this process's buffer.
        std::fflush(stdout);
        const pid_t parent = ::getpid();
        SignalsHeld held;
        const pid_t pid = jobs_.fork_worker ? jobs_.fork_worker() : ::fork();
        if (pid == 0) {
            // Only its own ends: another worker's death must show as the end
            // of that worker's socket.
            for (const Worker& other : workers_) {
                if (other.pid == 0) continue;
                ::close(other.control);
                if (other.text >= 0) ::close(other.text);
            }
            ::close(control[0]);
            ::close(text[0]);
            run_worker_process(control[1], text[1], parent, held.before(), jobs_.run);
        }
        ::close(control[1]);
        ::close(text[1]);
        if (pid < 0) {
            ::close(control[0]);
            ::close(text[0]);
            return;
        }
        ::fcntl(text[0], F_SETFL, O_NONBLOCK);
        w.pid = pid;
        w.control = control[0];
        w.text = text[0];
        w.job = -1;
        w.inbox.clear();
        record_live_worker(w.slot, pid);
    }

    // Closes the worker's ends and waits for it; returns its wait status.
    int reap(Worker& w) {
        SignalsHeld held;
        ::close(w.control);
        if (w.text >= 0) ::close(w.text);
        int status = 0;
        while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
        forget_live_worker(w.slot);
        w.pid = 0;
        w.control = w.text = -1;
        return status;
    }

    void hand_out() {
        for (Worker& w : workers_) {
            if (w.pid == 0 || w.job >= 0 || next_ >= jobs_.count) continue;
            const int32_t job = next_;
            w.job = job;
            ++next_;
            if (send_all(w.control, &job, sizeof job) != 0) lose(w);
        }
    }

    void wait_and_read() {
        std::vector<pollfd> fds;
        std::vector<Worker*> owners;
        // A worker lost or replaced below may leave its descriptor numbers
        // to the next one: each event is its own worker's only.
        std::vector<pid_t> pids;
        for (Worker& w : workers_) {
            if (w.pid == 0) continue;
            fds.push_back({w.control, POLLIN, 0});
            owners.push_back(&w);
            pids.push_back(w.pid);
            if (w.text >= 0) {
                fds.push_back({w.text, POLLIN, 0});
                owners.push_back(&w);
                pids.push_back(w.pid);
            }
        }
        // A shown row counts the seconds while nothing else happens.
        const int timeout = row_.shown() ? 250 : -1;
        if (::poll(fds.data(), fds.size(), timeout) < 0) {
            if (errno == EINTR) return;  // look again
            // No worker can be heard: each job in hand is lost with the
            // reason, and what is left runs here.
            const std::string how =
                std::string("its result could not be waited for: ") + std::strerror(errno);
            for (Worker& w : workers_) {
                if (w.pid != 0) lose(w, how, /*replace=*/false);
            }
            return;
        }
        // Text first: a frame may only be read once its job's text is in.
        for (size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].revents != 0 && owners[i]->pid == pids[i] && fds[i].fd == owners[i]->text) {
                read_text(*owners[i]);
            }
        }
        for (size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].revents != 0 && owners[i]->pid == pids[i] &&
                fds[i].fd == owners[i]->control) {
                read_control(*owners[i]);
            }
        }
        row_.update(done_);
    }

    // Reads what the worker has printed so far, without waiting for more.
    void read_text(Worker& w) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(w.text, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return;  // EAGAIN: nothing more for now
            if (n == 0) {
                ::close(w.text);
                w.text = -1;
                return;
            }
            if (w.job < 0) continue;  // text outside a job has no place
            console_.add(w.job, std::string(buffer, static_cast<size_t>(n)));
        }
    }

    void read_control(Worker& w) {
        char buffer[65536];
        ssize_t n;
        do {
            n = ::read(w.control, buffer, sizeof buffer);
        } while (n < 0 && errno == EINTR);
        if (n <= 0) {
            lose(w);
            return;
        }
        w.inbox.append(buffer, static_cast<size_t>(n));
        int32_t job = -1;
        std::string result;
        switch (read_result_frame(w.inbox, job, result)) {
            case FrameRead::Incomplete:
                return;
            case FrameRead::Bad:
                lose(w, kNoResult);
                return;
            case FrameRead::Whole:
                break;
        }
        if (job != w.job || !jobs_.take(job, result)) {
            lose(w, kNoResult);
            return;
        }
        // The worker flushed before sending, and waits for its next job:
        // whatever is in its pipe now is all of this job's text.
        if (w.text >= 0) read_text(w);
        w.inbox.clear();
        w.job = -1;
        settle(job);
        if (jobs_.worker_a_job) {
            reap(w);
            if (next_ < jobs_.count) start(w);
        }
    }

    // The worker ended, or sent what no worker sends: its job is lost, with
    // how the worker ended, and its slot gets a new worker while jobs
    // remain.
    void lose(Worker& w, const std::string& why = "", bool replace = true) {
        if (w.text >= 0) read_text(w);
        // One that is still there after a bad frame is stopped, not waited on.
        ::kill(w.pid, kWorkerStopSignal);
        const int status = reap(w);
        const int job = w.job;
        w.job = -1;
        w.inbox.clear();
        if (job >= 0) {
            const std::string text = jobs_.lost(job, why.empty() ? worker_end_text(status) : why);
            if (!text.empty() && !console_.at_line_start(job)) console_.add(job, "\n");
            console_.add(job, text);
            settle(job);
        }
        if (replace && next_ < jobs_.count) start(w);
    }

    void settle(int job) {
        console_.end(job);
        ++done_;
        row_.update(done_);
    }

    const PoolJobs& jobs_;
    OrderedConsole console_;
    ProgressRow row_;
    std::vector<Worker> workers_;
    int next_ = 0;  // the next job to hand out
    int done_ = 0;
};

}  // namespace

std::string worker_end_text(int status) {
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    return "no exit status";
}

void run_in_workers(const PoolJobs& jobs, int workers) {
    if (jobs.count <= 0) return;
    Pool pool(jobs, workers);
    pool.run();
}
