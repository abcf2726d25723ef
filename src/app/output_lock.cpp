#include "app/output_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

int lock_output_folder() {
    // Kept open to the end: closing it would drop the lock. The render
    // workers share it; they end with the run.
    static int held = -1;
    if (held >= 0) return 0;
    const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    held = fd;
    return 0;
}
