#include "render/render_workers.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "base/whole_file.h"
#include "base/write_all.h"
#include "render/tileset_lines.h"
#include "render/tileset_result_codec.h"

namespace {

constexpr int kMaxWorkers = 64;

// A result frame is far smaller; anything bigger is a worker gone wrong.
constexpr uint32_t kMaxFrame = 1u << 20;

// The live workers, for the signal handlers: a slot holds a pid only while
// that process is ours and not yet reaped, so a handler never signals a
// stranger. Slots change only with the stop signals held.
volatile std::sig_atomic_t worker_pids[kMaxWorkers];

// Holds SIGINT, SIGTERM and SIGHUP while the pool's own state changes, so a
// handler sees a worker either fully recorded or not at all.
class SignalsHeld {
   public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int signo : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&held, signo);
        pthread_sigmask(SIG_BLOCK, &held, &before_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

    const sigset_t& before() const { return before_; }

   private:
    sigset_t before_;
};

// A TileSetProgress per job in memory the workers share with this process,
// mapped before any of them is forked: what a worker wrote before it died
// is read here, without a call to the system per image. Without the mapping
// the slots are private, and the pool starts no worker.
class SharedProgress {
   public:
    explicit SharedProgress(size_t count) : count_(count) {
        void* memory =
            ::mmap(nullptr, bytes(), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            local_ = std::vector<TileSetProgress>(count);
            return;
        }
        slots_ = static_cast<TileSetProgress*>(memory);
        for (size_t i = 0; i < count_; ++i) new (&slots_[i]) TileSetProgress();
    }
    ~SharedProgress() {
        if (slots_ == nullptr) return;
        for (size_t i = 0; i < count_; ++i) slots_[i].~TileSetProgress();
        ::munmap(slots_, bytes());
    }
    SharedProgress(const SharedProgress&) = delete;
    SharedProgress& operator=(const SharedProgress&) = delete;

    bool shared() const { return slots_ != nullptr; }
    TileSetProgress& operator[](size_t job) {
        return slots_ != nullptr ? slots_[job] : local_[job];
    }

   private:
    size_t bytes() const { return count_ * sizeof(TileSetProgress); }

    size_t count_;
    TileSetProgress* slots_ = nullptr;
    std::vector<TileSetProgress> local_;
};

struct Worker {
    int slot = 0;
    pid_t pid = 0;      // 0: no process in this slot
    int control = -1;   // socket: job numbers go out, result frames come in
    int text = -1;      // read end of the worker's standard output
    int job = -1;       // the job in hand, -1 when idle
    std::string inbox;  // frame bytes read so far
};

struct JobState {
    std::string unprinted;
    bool at_line_start = true;
    bool done = false;
    TileSetResult result;
};

bool read_exactly(int fd, void* data, size_t size) {
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// A worker stopped by a signal leaves no temporary file and says nothing:
// its job's text is the parent's to print.
void on_worker_signal(int signo) {
    remove_partial_file();
    ::_exit(128 + signo);
}

void install_worker_handlers() {
    struct sigaction action = {};
    action.sa_handler = on_worker_signal;
    sigemptyset(&action.sa_mask);
    for (int signo : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, signo);
    // SIGTERM is how the parent stops a worker; the others only when the
    // run was not told to ignore them (nohup, a background job).
    for (int signo : {SIGINT, SIGHUP}) {
        struct sigaction old = {};
        if (sigaction(signo, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(signo, &action, nullptr);
    }
    sigaction(SIGTERM, &action, nullptr);
}

// The frame a worker sends when a job is done: its size, the job, the result.
std::string result_frame(int32_t job, const TileSetResult& result) {
    const std::string body = encode_tileset_result(result);
    const uint32_t size = static_cast<uint32_t>(sizeof job + body.size());
    std::string frame(reinterpret_cast<const char*>(&size), sizeof size);
    frame.append(reinterpret_cast<const char*>(&job), sizeof job);
    return frame + body;
}

[[noreturn]] void worker_main(int control, int text, pid_t parent, const sigset_t& mask,
                              const WorkerJob& run_job, SharedProgress& progress) {
    // The pool belongs to the parent: this process has no workers to stop.
    for (auto& pid : worker_pids) pid = 0;
    install_worker_handlers();
    // A parent killed outright still gets its workers' temporary files removed.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(1);
    if (::dup2(text, STDOUT_FILENO) < 0) ::_exit(1);
    ::close(text);
    std::clearerr(stdout);
    pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    for (;;) {
        int32_t job = -1;
        if (!read_exactly(control, &job, sizeof job)) ::_exit(0);
        const TileSetResult result = run_job(job, progress[static_cast<size_t>(job)]);
        // All of the job's text is in the pipe before the parent hears it is done.
        if (std::fflush(stdout) != 0) ::_exit(1);
        const std::string frame = result_frame(job, result);
        if (send_all(control, frame.data(), frame.size()) != 0) ::_exit(1);
    }
}

class Pool {
   public:
    Pool(int job_count, int workers, const WorkerJob& run_job, const LostJob& lost)
        : jobs_(static_cast<size_t>(job_count)),
          progress_(static_cast<size_t>(job_count)),
          run_job_(run_job),
          lost_(lost) {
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
        const int count = static_cast<int>(jobs_.size());
        while (printed_ < count) {
            hand_out();
            if (!any_alive()) {
                // Every job handed out is settled, so the next one's text
                // goes straight to the console.
                print_in_order();
                if (next_ < count) {
                    const int job = next_++;
                    settle(job, run_job_(job, progress_[static_cast<size_t>(job)]));
                }
                continue;
            }
            wait_and_read();
            print_in_order();
        }
        std::vector<TileSetResult> results;
        for (const JobState& job : jobs_) results.push_back(job.result);
        return results;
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
        const pid_t pid = ::fork();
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
            worker_main(control[1], text[1], parent, held.before(), run_job_, progress_);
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
        worker_pids[w.slot] = pid;
    }

    // Closes the worker's ends and waits for it; returns its wait status.
    int reap(Worker& w) {
        SignalsHeld held;
        ::close(w.control);
        if (w.text >= 0) ::close(w.text);
        int status = 0;
        while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
        worker_pids[w.slot] = 0;
        w.pid = 0;
        w.control = w.text = -1;
        return status;
    }

    void hand_out() {
        for (Worker& w : workers_) {
            if (w.pid == 0 || w.job >= 0 || next_ >= static_cast<int>(jobs_.size())) continue;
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
            JobState& job = jobs_[static_cast<size_t>(w.job)];
            job.unprinted.append(buffer, static_cast<size_t>(n));
            job.at_line_start = buffer[n - 1] == '\n';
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
        uint32_t size = 0;
        if (w.inbox.size() < sizeof size) return;
        std::memcpy(&size, w.inbox.data(), sizeof size);
        int32_t job = -1;
        TileSetResult result;
        if (size < sizeof job || size > kMaxFrame) {
            lose(w);
            return;
        }
        if (w.inbox.size() < sizeof size + size) return;
        std::memcpy(&job, w.inbox.data() + sizeof size, sizeof job);
        const std::string body = w.inbox.substr(sizeof size + sizeof job, size - sizeof job);
        if (job != w.job || w.inbox.size() != sizeof size + size ||
            !decode_tileset_result(body, result)) {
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
            JobState& state = jobs_[static_cast<size_t>(job)];
            if (!state.at_line_start) state.unprinted += "\n";
            state.unprinted += job_message_rows(failed.message);
            settle(job, failed);
        }
        if (next_ < static_cast<int>(jobs_.size())) start(w);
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
        JobState& state = jobs_[static_cast<size_t>(job)];
        state.result = result;
        state.done = true;
    }

    void print_in_order() {
        bool wrote = false;
        while (printed_ < static_cast<int>(jobs_.size())) {
            JobState& job = jobs_[static_cast<size_t>(printed_)];
            if (!job.unprinted.empty()) {
                std::fwrite(job.unprinted.data(), 1, job.unprinted.size(), stdout);
                job.unprinted.clear();
                wrote = true;
            }
            if (!job.done) break;
            ++printed_;
        }
        if (wrote) std::fflush(stdout);
    }

    std::vector<JobState> jobs_;
    SharedProgress progress_;  // before workers_: mapped before the first fork
    std::vector<Worker> workers_;
    const WorkerJob& run_job_;
    const LostJob& lost_;
    int next_ = 0;     // the next job to hand out
    int printed_ = 0;  // jobs before this one are printed whole
};

}  // namespace

std::vector<TileSetResult> run_on_workers(int job_count, int workers, const WorkerJob& run_job,
                                          const LostJob& lost) {
    if (job_count <= 0) return {};
    Pool pool(job_count, workers, run_job, lost);
    return pool.run();
}

void stop_render_workers() {
    for (int slot = 0; slot < kMaxWorkers; ++slot) {
        const pid_t pid = worker_pids[slot];
        if (pid <= 0) continue;
        ::kill(pid, SIGTERM);
        ::kill(pid, SIGCONT);  // a stopped worker could not act on it
    }
    // Their temporary files are gone once they are.
    for (int slot = 0; slot < kMaxWorkers; ++slot) {
        const pid_t pid = worker_pids[slot];
        if (pid <= 0) continue;
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}
