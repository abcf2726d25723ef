#include "base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

bool other_than_file(mode_t mode) {
    return !S_ISREG(mode) && !S_ISDIR(mode);
}

}  // namespace

OpenedFile open_regular_file(const char* path) {
    OpenedFile file;
    // O_NONBLOCK: a named pipe with no writer opens at once.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        file.error = errno;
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

std::string open_failure_reason(int error) {
    if (error >= 0) return std::strerror(error);
    const mode_t mode = static_cast<mode_t>(-error);
    const char* kind = S_ISFIFO(mode)   ? "a named pipe"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "of an unknown kind";
    return std::string("it is ") + kind + ", not a file";
}
