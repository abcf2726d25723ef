#include "render/worker_pool.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>

#include "base/write_all.h"
#include "render/live_workers.h"
#include "render/ordered_console.h"
#include "render/result_frames.h"
#include "render/shared_progress.h"
#include "render/tile_set_lines.h"
#include "render/worker_process.h"

namespace {

struct Worker {
    int slot = 0;
    pid_t pid = 0;      // 0: no process in this slot
    int control = -1;   // socket: job numbers go out, result frames come in
    int text = -1;      // read end of the worker's standard output
    int job = -1;       // the job in hand, -1 when idle
    std::string inbox;  // frame bytes read so far
};

class Pool {
   public:
    Pool(int job_count, int workers, const WorkerJob& run_job, const LostJob& lost,
         const ForkWorker& fork_worker)
        : results_(static_cast<size_t>(job_count)),
          console_(job_count),
          progress_(static_cast<size_t>(job_count)),
          run_job_(run_job),
          lost_(lost),
          fork_worker_(fork_worker) {
        workers = std::clamp(workers, 1, std::min(job_count, kMaxWorkers));
        workers_.resize(static_cast<size_t>(workers));
        // Without shared progress a dead worker's images could not be told:
        // every job runs here.
        if (!progress_.shared()) return;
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

    std::vector<TileSetResult> run() {
        while (!console_.all_printed()) {
            hand_out();
            if (!any_alive()) {
                // Every job handed out is settled, so the next one's text
                // goes straight to the console.
                console_.print_ready();
                if (next_ < job_count()) {
                    const int job = next_++;
                    settle(job, run_job_(job, progress_[static_cast<size_t>(job)]));
                }
                continue;
            }
            wait_and_read();
            console_.print_ready();
        }
        return results_;
    }

   private:
    int job_count() const { return static_cast<int>(results_.size()); }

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
        const pid_t pid = fork_worker_();
        if (pid == 0) {
            // Only its own ends: another worker's death must show as the end
            // of that worker's socket.
            for (const Worker& other : workers_) {
                if (other.pid == 0) continue;
                ::close(other.control);
                ::close(other.text);
            }
            ::close(control[0]);
            ::close(text[0]);
            run_worker_process(control[1], text[1], parent, held.before(), run_job_, progress_);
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
            if (w.pid == 0 || w.job >= 0 || next_ >= job_count()) continue;
            const int32_t job = next_;
            w.job = job;
            ++next_;
            if (send_all(w.control, &job, sizeof job) != 0) lose(w);
        }
    }

    void wait_and_read() {
        std::vector<pollfd> fds;
        std::vector<Worker*> owners;
        for (Worker& w : workers_) {
            if (w.pid == 0) continue;
            fds.push_back({w.control, POLLIN, 0});
            owners.push_back(&w);
            if (w.text >= 0) {
                fds.push_back({w.text, POLLIN, 0});
                owners.push_back(&w);
            }
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) return;  // EINTR: look again
        // Text first: a frame may only be read once its job's text is in.
        for (size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].revents != 0 && fds[i].fd == owners[i]->text) read_text(*owners[i]);
        }
        for (size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].revents != 0 && fds[i].fd == owners[i]->control) read_control(*owners[i]);
        }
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
        char buffer[512];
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
        TileSetResult result;
        switch (read_result_frame(w.inbox, job, result)) {
            case FrameRead::Incomplete:
                return;
            case FrameRead::Bad:
                lose(w);
                return;
            case FrameRead::Whole:
                break;
        }
        if (job != w.job) {
            lose(w);
            return;
        }
        // The worker flushed before sending, and waits for its next job:
        // whatever is in its pipe now is all of this job's text.
        if (w.text >= 0) read_text(w);
        w.inbox.clear();
        w.job = -1;
        settle(job, result);
    }

    // The worker ended, or sent what no worker sends: its job fails with a
    // line saying so, and its slot gets a new worker while jobs remain.
    void lose(Worker& w) {
        if (w.text >= 0) read_text(w);
        // One that is still there after a bad frame is stopped, not waited on.
        ::kill(w.pid, SIGTERM);
        const int status = reap(w);
        const int job = w.job;
        w.job = -1;
        w.inbox.clear();
        if (job >= 0) {
            const TileSetProgress& progress = progress_[static_cast<size_t>(job)];
            TileSetResult failed;
            failed.outcome = TileSetOutcome::Failed;
            failed.images_written = progress.images.load(std::memory_order_relaxed);
            failed.message = lost_line(status, failed.images_written);
            if (lost_) lost_(job, progress, failed);
            if (!console_.at_line_start(job)) console_.add(job, "\n");
            console_.add(job, job_message_rows(failed.message));
            settle(job, failed);
        }
        if (next_ < job_count()) start(w);
    }

    // How the worker ended, and what it left: its images are each whole, as
    // every file is written whole.
    static std::string lost_line(int status, int images) {
        std::string why;
        if (WIFSIGNALED(status)) {
            why = "killed by signal " + std::to_string(WTERMSIG(status));
        } else if (WIFEXITED(status)) {
            why = "exit status " + std::to_string(WEXITSTATUS(status));
        } else {
            why = "no exit status";
        }
        const std::string line =
            "Failed: the worker drawing this set ended unexpectedly (" + why + ")";
        if (images == 0) return line + ", no images written.";
        if (images == 1) return line + "; the one image it wrote is whole.";
        return line + "; the " + std::to_string(images) + " images it wrote are whole.";
    }

    void settle(int job, const TileSetResult& result) {
        results_[static_cast<size_t>(job)] = result;
        console_.end(job);
    }

    std::vector<TileSetResult> results_;
    OrderedConsole console_;
    SharedProgress progress_;  // before workers_: mapped before the first fork
    std::vector<Worker> workers_;
    const WorkerJob& run_job_;
    const LostJob& lost_;
    const ForkWorker& fork_worker_;
    int next_ = 0;  // the next job to hand out
};

}  // namespace

std::vector<TileSetResult> run_on_workers(int job_count, int workers, const WorkerJob& run_job,
                                          const LostJob& lost, const ForkWorker& fork_worker) {
    if (job_count <= 0) return {};
    Pool pool(job_count, workers, run_job, lost, fork_worker);
    return pool.run();
}
