/*
 * Both entry points hand one retry loop a lambda around their system call, and the loop moves on
 * by whatever each call took until nothing is left.
 */
#include "base/write_all.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

// One loop for both: put(bytes, size) writes some of them.
template <typename Put>
int put_all(const void* data, size_t size, Put put) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = put(bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A short write is no error: if 3 of 10 bytes went out, the next call gets the remaining
        // 7.
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

}  // namespace

int write_all(int fd, const void* data, size_t size) {
    return put_all(data, size, [fd](const char* bytes, size_t n) { return ::write(fd, bytes, n); });
}

int send_all(int socket, const void* data, size_t size) {
    return put_all(data, size, [socket](const char* bytes, size_t n) {
        return ::send(socket, bytes, n, MSG_NOSIGNAL);
    });
}
