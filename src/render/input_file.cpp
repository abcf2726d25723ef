#include "render/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

int read_file_prefix(const char* path, size_t limit, std::vector<uint8_t>& bytes) {
    bytes.clear();
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = 0;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = errno;
    } else if (S_ISDIR(info.st_mode)) {
        error = EISDIR;  // even when no byte is asked for
    }
    uint8_t chunk[1 << 15];
    while (error == 0 && bytes.size() < limit) {
        const size_t want = std::min(sizeof chunk, limit - bytes.size());
        const ssize_t got = ::read(fd, chunk, want);
        if (got < 0) {
            if (errno != EINTR) error = errno;
            continue;
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    ::close(fd);
    if (error != 0) bytes.clear();
    return error;
}

std::string not_read_line(const std::string& path, int error) {
    return "Failed: \"" + path + "\" cannot be read (" + std::strerror(error) + ")";
}
