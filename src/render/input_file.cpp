/*
 * Reads a bounded prefix of a file in chunks of up to 32 KiB, and words a failed read as a line.
 */
#include "render/input_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/regular_file.h"

int read_file_prefix(const char* path, size_t limit, std::vector<uint8_t>& bytes) {
    bytes.clear();
    const OpenedFile file = open_regular_file(path);
    if (file.fd < 0) return file.error;
    const int fd = file.fd;
    int error = 0;
    uint8_t chunk[1 << 15];
    while (error == 0 && bytes.size() < limit) {
        // With a limit of 40000, the first read asks for 32768 bytes and, if it gets them, the
        // second for 7232.
        const size_t want = std::min(sizeof chunk, limit - bytes.size());
        const ssize_t got = ::read(fd, chunk, want);
        if (got < 0) {
            // An interrupted read leaves error at 0, so the loop tries again; another errno ends
            // it.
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
    return "Failed: \"" + path + "\" cannot be read (" + open_failure_reason(error) + ")";
}
