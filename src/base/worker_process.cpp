#include "base/worker_process.h"

#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "base/live_workers.h"
#include "base/result_frames.h"
#include "base/stop_signals.h"
#include "base/whole_file.h"
#include "base/write_all.h"

namespace {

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
// its job's text is the parent's to print. It then ends by that signal
// itself, so that the parent sees a worker killed, not one that exited.
void on_worker_signal(int signo) {
    remove_partial_file();
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signo, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signo);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signo);
    ::_exit(128 + signo);
}

// The parent's handlers are the run's, which would print its last line
// here: each stop signal gets the worker's own, but for one the run was
// started ignoring, which it inherited ignored and keeps so.
void install_worker_handlers() {
    catch_stop_signals(on_worker_signal);
    struct sigaction stop = {};
    stop.sa_handler = on_worker_signal;
    sigemptyset(&stop.sa_mask);
    for (int signo : kStopSignals) sigaddset(&stop.sa_mask, signo);
    ::sigaction(kWorkerStopSignal, &stop, nullptr);
}

}  // namespace

[[noreturn]] void run_worker_process(int control, int text, pid_t parent, const sigset_t& mask,
                                     const std::function<std::string(int job)>& run_job) {
    forget_live_workers();
    install_worker_handlers();
    // A parent killed outright still gets its workers stopped, and their
    // temporary files removed.
    ::prctl(PR_SET_PDEATHSIG, kWorkerStopSignal);
    if (::getppid() != parent) ::_exit(1);
    if (::dup2(text, STDOUT_FILENO) < 0) ::_exit(1);
    ::close(text);
    std::clearerr(stdout);
    pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    for (;;) {
        int32_t job = -1;
        if (!read_exactly(control, &job, sizeof job)) ::_exit(0);
        const std::string result = run_job(job);
        // All of the job's text is in the pipe before the parent hears it is done.
        if (std::fflush(stdout) != 0) ::_exit(1);
        const std::string frame = result_frame(job, result);
        if (send_all(control, frame.data(), frame.size()) != 0) ::_exit(1);
    }
}
