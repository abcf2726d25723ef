#include "base/whole_file.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/disk_flush.h"
#include "base/file_pair.h"
#include "base/path_text.h"
#include "base/write_all.h"

namespace {

// The temporary path as a plain buffer and a flag, so that a signal handler
// can read it at any moment: the path is complete before the flag is raised,
// and the flag drops only after the rename or unlink.
char partial_path[PATH_MAX];
volatile std::sig_atomic_t partial_pending = 0;

void set_pending(std::sig_atomic_t pending) {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    partial_pending = pending;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

// One run at a time writes into an output folder (it holds the folder's
// lock), so a leftover of this name is from a run killed outright: it
// goes. O_EXCL keeps a planted link from being written through.
int create_partial() {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    int fd = ::open(partial_path, flags, 0666);
    if (fd < 0 && errno == EEXIST && ::unlink(partial_path) == 0) {
        fd = ::open(partial_path, flags, 0666);
    }
    return fd;
}

int write_whole(const char* path, const void* data, size_t size, bool flushed, bool* in_place) {
    const size_t length = std::strlen(path);
    if (length + sizeof kPartSuffix > sizeof partial_path) return ENAMETOOLONG;
    std::memcpy(partial_path, path, length);
    std::memcpy(partial_path + length, kPartSuffix, sizeof kPartSuffix);
    set_pending(1);

    const int fd = create_partial();
    if (fd < 0) {
        const int error = errno;
        set_pending(0);
        return error;
    }
    int error = write_all(fd, data, size);
    if (flushed && error == 0 && ::fsync(fd) != 0) error = errno;
    // A full disk or a failed device may show only here.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(partial_path, path) != 0) error = errno;
    if (error != 0) ::unlink(partial_path);
    set_pending(0);
    if (in_place != nullptr) *in_place = error == 0;
    if (flushed && error == 0) error = flush_folder(folder_of(path).c_str());
    return error;
}

}  // namespace

int write_whole_file(const char* path, const void* data, size_t size) {
    return write_whole(path, data, size, false, nullptr);
}

int write_whole_file_flushed(const char* path, const void* data, size_t size, bool* in_place) {
    return write_whole(path, data, size, true, in_place);
}

void remove_partial_file() {
    if (partial_pending) ::unlink(partial_path);
    undo_file_pair();
}
