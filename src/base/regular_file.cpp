#include "base/regular_file.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

bool other_than_file(mode_t mode) {
    return !S_ISREG(mode) && !S_ISDIR(mode);
}

constexpr int kOpenFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// The folder reads are confined to, and the prefix of the paths inside it.
int confined_fd = -1;
std::string confined_prefix;

// path opened, inside the confined folder when it lies under it: links may
// lead anywhere inside, not out. Returns the descriptor, or -1 with *error.
int open_input(const char* path, int* error) {
    const size_t prefix = confined_prefix.size();
    long fd;
    if (confined_fd < 0 || std::strncmp(path, confined_prefix.c_str(), prefix) != 0) {
        fd = ::open(path, kOpenFlags);
    } else {
        open_how how{};
        how.flags = kOpenFlags;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        fd = ::syscall(SYS_openat2, confined_fd, path + prefix, &how, sizeof how);
        if (fd < 0 && errno == EXDEV) {
            *error = kLeadsOutOfFolder;
            return -1;
        }
    }
    if (fd < 0) *error = errno;
    return static_cast<int>(fd);
}

}  // namespace

ReadsConfined::ReadsConfined(const std::string& folder) {
    confined_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (confined_fd < 0) {
        error_ = errno;
        return;
    }
    confined_prefix = folder + "/";
}

ReadsConfined::~ReadsConfined() {
    if (confined_fd >= 0) ::close(confined_fd);
    confined_fd = -1;
    confined_prefix.clear();
}

OpenedFile open_regular_file(const char* path) {
    OpenedFile file;
    // O_NONBLOCK: a named pipe with no writer opens at once.
    const int fd = open_input(path, &file.error);
    if (fd < 0 && file.error == kLeadsOutOfFolder) return file;
    if (fd < 0) {
        // A socket cannot be opened at all: say what it is rather than ENXIO.
        struct stat info {};
        if (file.error == ENXIO && ::stat(path, &info) == 0 && other_than_file(info.st_mode)) {
            file.error = not_a_file(info.st_mode);
        }
        return file;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        file.error = errno;
    } else if (S_ISDIR(info.st_mode)) {
        file.error = EISDIR;
    } else if (!S_ISREG(info.st_mode)) {
        file.error = not_a_file(info.st_mode);
    } else if (::fcntl(fd, F_SETFL, 0) != 0) {
        // Plain reads again, as a file system may cut a non-blocking one short.
        file.error = errno;
    } else {
        file.fd = fd;
        file.size = info.st_size;
        return file;
    }
    ::close(fd);
    return file;
}

FileBytes read_opened_file(const OpenedFile& file, size_t limit) {
    FileBytes read;
    if (file.fd < 0) {
        read.error = file.error;
        return read;
    }
    // A file that grows meanwhile is read no further than limit.
    const size_t expected = file.size > 0 ? static_cast<size_t>(file.size) : 0;
    read.bytes.resize(std::min(limit, expected + 1));
    size_t got = 0;
    while (got < limit) {
        if (got == read.bytes.size()) read.bytes.resize(std::min(limit, 2 * got + 4096));
        const ssize_t n = ::read(file.fd, read.bytes.data() + got, read.bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            read.error = errno;
            break;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(file.fd);
    read.bytes.resize(read.error != 0 ? 0 : got);
    return read;
}

FileBytes read_file_prefix(const char* path, size_t limit) {
    return read_opened_file(open_regular_file(path), limit);
}

int replaceable_file(const char* path) {
    struct stat info {};
    if (::lstat(path, &info) != 0) return errno == ENOENT ? 0 : errno;
    if (S_ISREG(info.st_mode)) return 0;
    if (S_ISDIR(info.st_mode)) return EISDIR;
    return not_a_file(info.st_mode);
}

bool regular_file_at(const char* path) {
    struct stat info {};
    return ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

std::string open_failure_reason(int error) {
    if (error >= 0) return std::strerror(error);
    if (error == kLeadsOutOfFolder) return "it is a link that leads out of the folder";
    const mode_t mode = static_cast<mode_t>(-error);
    const char* kind = S_ISFIFO(mode)   ? "a named pipe"
                       : S_ISLNK(mode)  ? "a symbolic link"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "of an unknown kind";
    return std::string("it is ") + kind + ", not a file";
}
