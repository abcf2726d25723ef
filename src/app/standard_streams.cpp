#include "app/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool stdout_was_closed = false;

}  // namespace

void hold_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        if (fd == STDOUT_FILENO) stdout_was_closed = true;
        // The lowest free number is fd itself, as the ones below are held.
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

bool standard_output_complete() {
    int error = 0;
    if (stdout_was_closed) {
        error = EBADF;
    } else if (std::fflush(stdout) != 0) {
        error = errno;
    } else if (!std::ferror(stdout)) {
        return true;
    }
    // An earlier write failed; its reason is gone by now.
    if (error == 0) {
        std::fputs("gfxrip: some of the console text could not be written.\n", stderr);
    } else {
        const std::string line = "gfxrip: the console text could not be written (" +
                                 std::string(std::strerror(error)) + ").\n";
        std::fputs(line.c_str(), stderr);
    }
    return false;
}
