#include "base/file_pair.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "base/disk_flush.h"
#include "base/path_text.h"
#include "base/stop_signals.h"
#include "base/write_all.h"

namespace {

// What a signal handler needs, in fixed buffers and flags: each flag is
// raised only once its step is done, and the stop signals are held while
// a name changes, so a flag never lags its step.
struct PairState {
    char target[2][PATH_MAX];
    char part[2][PATH_MAX];
    char backup[2][PATH_MAX];
    volatile std::sig_atomic_t active;
    volatile std::sig_atomic_t part_made[2];
    volatile std::sig_atomic_t backed[2];  // 1 a link to the file, 2 the file moved there
    volatile std::sig_atomic_t renamed[2];
    volatile std::sig_atomic_t committed;
    volatile std::sig_atomic_t expected;  // a pair is to be written in this run
    volatile std::sig_atomic_t written;   // and it is in place
};

PairState state;

void fence() {
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

bool exists(const char* path) {
    struct stat info {};
    return ::lstat(path, &info) == 0;
}

// What a name in path's folder starts with: nothing for a bare name.
std::string in_folder_of(const std::string& path) {
    const std::string folder = folder_of(path);
    return path.find('/') == std::string::npos ? "" : folder == "/" ? folder : folder + "/";
}

bool set_name(char (&buffer)[PATH_MAX], const std::string& text) {
    if (text.size() >= PATH_MAX) return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

// A dead writer's parts go; what it kept of the files it replaced goes
// back where nothing took its place.
void clear_leftovers() {
    for (int i = 0; i < 2; ++i) {
        ::unlink(state.part[i]);
        if (!exists(state.backup[i])) continue;
        if (!exists(state.target[i])) {
            std::rename(state.backup[i], state.target[i]);
        } else {
            ::unlink(state.backup[i]);
        }
    }
}

int write_part(int i, const std::vector<uint8_t>& bytes) {
    state.part_made[i] = 1;
    fence();
    const int fd = ::open(state.part[i], O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        // O_EXCL: nothing was made, so nothing is to be undone (on a
        // read-only disk, removing it would fail too).
        const int error = errno;
        state.part_made[i] = 0;
        return error;
    }
    int error = write_all(fd, bytes.data(), bytes.size());
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    // A full disk or a failed device may show only here.
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

// Keeps the file at target i under its backup name: a second link, so that
// the name is never empty; moved where the file system has no links.
int keep_earlier(int i) {
    if (!exists(state.target[i])) return 0;
    if (::link(state.target[i], state.backup[i]) == 0) {
        state.backed[i] = 1;
        return 0;
    }
    if (std::rename(state.target[i], state.backup[i]) != 0) return errno;
    state.backed[i] = 2;
    return 0;
}

// Puts back what was there; false when a step of it failed.
bool put_back() {
    bool whole = true;
    for (int i = 1; i >= 0; --i) {
        if (state.part_made[i] && ::unlink(state.part[i]) != 0 && errno != ENOENT) whole = false;
        if (state.renamed[i]) {
            const int undone = state.backed[i] ? std::rename(state.backup[i], state.target[i])
                                               : ::unlink(state.target[i]);
            if (undone != 0 && errno != ENOENT) whole = false;
        } else if (state.backed[i] == 1) {
            ::unlink(state.backup[i]);
        } else if (state.backed[i] == 2 && std::rename(state.backup[i], state.target[i]) != 0) {
            whole = false;
        }
    }
    return whole;
}

PairWrite failed(int error, const char* path, bool undo) {
    PairWrite write;
    write.error = error;
    write.failed = path;
    write.end = !undo || put_back() ? PairEnd::AsBefore : PairEnd::Mixed;
    fence();
    state.active = 0;
    return write;
}

}  // namespace

PairWrite write_file_pair(const std::string& first, const std::vector<uint8_t>& first_bytes,
                          const std::string& second, const std::vector<uint8_t>& second_bytes) {
    const std::string folder = folder_of(first);
    const std::string in_folder = in_folder_of(first);
    state.active = 0;
    fence();
    const std::string* targets[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        if (!set_name(state.target[i], *targets[i]) ||
            !set_name(state.part[i], in_folder + kPairPartNames[i]) ||
            !set_name(state.backup[i], in_folder + kPairBackupNames[i])) {
            return failed(ENAMETOOLONG, targets[i]->c_str(), false);
        }
        state.part_made[i] = state.backed[i] = state.renamed[i] = 0;
    }
    state.committed = 0;
    state.written = 0;
    fence();
    state.active = 1;
    fence();
    clear_leftovers();

    const std::vector<uint8_t>* contents[2] = {&first_bytes, &second_bytes};
    for (int i = 0; i < 2; ++i) {
        if (const int error = write_part(i, *contents[i])) {
            return failed(error, state.target[i], true);
        }
    }
    {
        const SignalsHeld held;
        for (int i = 0; i < 2; ++i) {
            if (const int error = keep_earlier(i)) return failed(error, state.target[i], true);
        }
        for (int i = 0; i < 2; ++i) {
            if (std::rename(state.part[i], state.target[i]) != 0) {
                return failed(errno, state.target[i], true);
            }
            state.renamed[i] = 1;
            state.part_made[i] = 0;
        }
        fence();
        state.committed = 1;
        fence();
    }
    PairWrite write;
    if (const int error = flush_folder(folder.c_str())) {
        write.end = PairEnd::Unflushed;
        write.error = error;
        write.failed = folder;
    }
    for (int i = 0; i < 2; ++i) {
        if (state.backed[i]) ::unlink(state.backup[i]);
    }
    fence();
    state.written = 1;
    state.active = 0;
    return write;
}

void expect_file_pair(const std::string& first, const std::string& second) {
    state.expected = 0;
    fence();
    if (!set_name(state.target[0], first) || !set_name(state.target[1], second)) return;
    state.written = 0;
    fence();
    state.expected = 1;
}

PairInPlace pair_in_place() {
    if (!state.expected) return PairInPlace::NotExpected;
    if (state.written || (state.active && state.committed)) return PairInPlace::New;
    return exists(state.target[0]) && exists(state.target[1]) ? PairInPlace::Earlier
                                                              : PairInPlace::None;
}

void undo_file_pair() {
    if (!state.active) return;
    if (!state.committed) {
        put_back();
        return;
    }
    // The pair is whole: only the names kept of the files it replaced go.
    for (int i = 0; i < 2; ++i) {
        if (state.backed[i]) ::unlink(state.backup[i]);
    }
}

namespace {

int step_failed(const std::string& path, std::string* failed) {
    const int error = errno;
    if (failed != nullptr) *failed = path;
    return error;
}

int flush_pair_folder(const std::string& first, std::string* failed) {
    const std::string folder = folder_of(first);
    const int error = flush_folder(folder.c_str());
    if (error != 0 && failed != nullptr) *failed = folder;
    return error;
}

}  // namespace

PairLeftovers pair_leftovers(const std::string& first, const std::string& second) {
    PairLeftovers left;
    const std::string* targets[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        const std::string folder = in_folder_of(*targets[i]);
        left.part[i] = folder + kPairPartNames[i];
        left.backup[i] = folder + kPairBackupNames[i];
        left.part_there[i] = exists(left.part[i].c_str());
        left.backup_there[i] = exists(left.backup[i].c_str());
    }
    return left;
}

int finish_torn_pair(const PairLeftovers& left, const std::string& first, const std::string& second,
                     std::string* failed) {
    const std::string* targets[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        if (left.part_there[i] && std::rename(left.part[i].c_str(), targets[i]->c_str()) != 0) {
            return step_failed(*targets[i], failed);
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (left.backup_there[i] && ::unlink(left.backup[i].c_str()) != 0 && errno != ENOENT) {
            return step_failed(left.backup[i], failed);
        }
    }
    return flush_pair_folder(first, failed);
}

int undo_torn_pair(const PairLeftovers& left, const std::string& first, const std::string& second,
                   std::string* failed) {
    const std::string* targets[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        if (left.part_there[i] && ::unlink(left.part[i].c_str()) != 0 && errno != ENOENT) {
            return step_failed(left.part[i], failed);
        }
        if (!left.backup_there[i]) continue;
        // A kept link of the file still in place: the rename does nothing,
        // and the second name goes.
        if (std::rename(left.backup[i].c_str(), targets[i]->c_str()) != 0) {
            return step_failed(*targets[i], failed);
        }
        if (::unlink(left.backup[i].c_str()) != 0 && errno != ENOENT) {
            return step_failed(left.backup[i], failed);
        }
    }
    return flush_pair_folder(first, failed);
}
