#include "insert/set_encodings.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

#include "base/number_text.h"
#include "base/write_all.h"

namespace {

using Clock = std::chrono::steady_clock;

EncodedSet encode_here(const SetRequest& request) {
    const Clock::time_point began = Clock::now();
    EncodedSet made;
    made.encoding = encode_set(request);
    made.seconds = std::chrono::duration<double>(Clock::now() - began).count();
    return made;
}

// The result as bytes: each field in turn, a text or a stream with its
// length first.
void put(std::vector<uint8_t>& out, uint64_t value) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void put(std::vector<uint8_t>& out, const std::string& text) {
    put(out, text.size());
    out.insert(out.end(), text.begin(), text.end());
}

std::vector<uint8_t> to_bytes(const EncodedSet& made) {
    const SetEncoding& e = made.encoding;
    std::vector<uint8_t> out;
    put(out, e.stream.size());
    out.insert(out.end(), e.stream.begin(), e.stream.end());
    for (uint64_t value :
         {uint64_t{e.original_size}, uint64_t{e.space}, uint64_t{e.needed},
          uint64_t{e.pinned_in_way}, e.steps, static_cast<uint64_t>(made.seconds * 1e6)}) {
        put(out, value);
    }
    put(out, e.way);
    put(out, e.problem);
    return out;
}

class Reader {
   public:
    explicit Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    uint64_t number() {
        if (at_ + 8 > bytes_.size()) {
            ok_ = false;
            return 0;
        }
        uint64_t value = 0;
        for (int i = 0; i < 8; ++i) value |= uint64_t{bytes_[at_ + i]} << (8 * i);
        at_ += 8;
        return value;
    }
    std::vector<uint8_t> block() {
        const uint64_t size = number();
        if (!ok_ || size > bytes_.size() - at_) {
            ok_ = false;
            return {};
        }
        std::vector<uint8_t> out(bytes_.begin() + static_cast<long>(at_),
                                 bytes_.begin() + static_cast<long>(at_ + size));
        at_ += size;
        return out;
    }

   private:
    const std::vector<uint8_t>& bytes_;
    size_t at_ = 0;
    bool ok_ = true;
};

EncodedSet from_bytes(const std::vector<uint8_t>& bytes) {
    Reader in(bytes);
    EncodedSet made;
    SetEncoding& e = made.encoding;
    e.stream = in.block();
    e.original_size = static_cast<uint32_t>(in.number());
    e.space = static_cast<uint32_t>(in.number());
    e.needed = static_cast<uint32_t>(in.number());
    e.pinned_in_way = in.number() != 0;
    e.steps = in.number();
    made.seconds = static_cast<double>(in.number()) / 1e6;
    const std::vector<uint8_t> way = in.block();
    const std::vector<uint8_t> problem = in.block();
    e.way.assign(way.begin(), way.end());
    e.problem.assign(problem.begin(), problem.end());
    if (!in.ok()) {
        made = EncodedSet{};
        made.encoding.problem = "its search sent back no whole result";
    }
    return made;
}

struct Worker {
    size_t request;
    pid_t pid;
    int pipe;
    std::vector<uint8_t> bytes;
};

// The row a terminal shows while the searches run: rewritten in place, and
// ended with a line break once they are done.
class ProgressRow {
   public:
    ProgressRow(size_t total) : total_(total), shown_(isatty(STDOUT_FILENO) == 1) {}
    void update(size_t done) {
        const double seconds = std::chrono::duration<double>(Clock::now() - began_).count();
        if (!shown_ || seconds < 1.0) return;
        started_ = true;
        const std::string row = "\rRe-encoding the compressed sets: " + with_thousands(done) +
                                " of " + with_thousands(total_) + " done (" +
                                with_thousands(static_cast<long>(seconds)) + " s) ";
        write_all(STDOUT_FILENO, row.data(), row.size());
    }
    void end(size_t done) {
        update(done);
        if (started_) write_all(STDOUT_FILENO, "\n", 1);
    }

   private:
    size_t total_;
    bool shown_;
    bool started_ = false;
    Clock::time_point began_ = Clock::now();
};

}  // namespace

std::vector<EncodedSet> encode_sets(const std::vector<SetRequest>& requests, int workers) {
    std::vector<EncodedSet> results(requests.size());
    if (workers <= 1 || requests.size() <= 1) {
        ProgressRow row(requests.size());
        for (size_t i = 0; i < requests.size(); ++i) {
            results[i] = encode_here(requests[i]);
            row.update(i + 1);
        }
        row.end(requests.size());
        return results;
    }
    std::vector<Worker> running;
    const pid_t parent = ::getpid();
    size_t next = 0, done = 0;
    ProgressRow row(requests.size());
    while (done < requests.size()) {
        while (next < requests.size() && running.size() < static_cast<size_t>(workers)) {
            int ends[2];
            pid_t pid = -1;
            if (::pipe(ends) == 0) {
                pid = ::fork();
                if (pid < 0) {
                    ::close(ends[0]);
                    ::close(ends[1]);
                }
            }
            if (pid == 0) {
                // A stop signal ends a search quietly: the parent reports it;
                // a parent that is gone takes its searches with it.
                for (int stop : {SIGINT, SIGTERM, SIGHUP}) std::signal(stop, SIG_DFL);
                ::prctl(PR_SET_PDEATHSIG, SIGTERM);
                if (::getppid() != parent) ::_exit(1);
                ::close(ends[0]);
                const std::vector<uint8_t> bytes = to_bytes(encode_here(requests[next]));
                ::_exit(write_all(ends[1], bytes.data(), bytes.size()) == 0 ? 0 : 1);
            }
            if (pid < 0) {
                // No process to spare: the search runs here.
                results[next] = encode_here(requests[next]);
                ++next;
                ++done;
                continue;
            }
            ::close(ends[1]);
            running.push_back({next++, pid, ends[0], {}});
        }
        std::vector<pollfd> fds;
        for (const Worker& w : running) fds.push_back({w.pipe, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), 250) < 0 && errno != EINTR) break;
        for (size_t k = running.size(); k-- > 0;) {
            if (fds[k].revents == 0) continue;
            Worker& w = running[k];
            uint8_t buffer[65536];
            const ssize_t got = ::read(w.pipe, buffer, sizeof buffer);
            if (got > 0) {
                w.bytes.insert(w.bytes.end(), buffer, buffer + got);
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            ::close(w.pipe);
            int status = 0;
            ::waitpid(w.pid, &status, 0);
            results[w.request] = from_bytes(w.bytes);
            if (WIFSIGNALED(status)) {
                results[w.request] = EncodedSet{};
                results[w.request].encoding.problem =
                    "its search was stopped by signal " + std::to_string(WTERMSIG(status));
            }
            running.erase(running.begin() + static_cast<long>(k));
            ++done;
        }
        row.update(done);
    }
    row.end(done);
    return results;
}
