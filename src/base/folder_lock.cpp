#include "base/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

struct Held {
    dev_t device;
    ino_t inode;
};

// Kept open to the end: closing a descriptor would drop its lock. Two
// descriptors of one folder would lock each other out, so a folder held
// already is found by its identity, not its path.
std::vector<Held> held;

}  // namespace

int lock_folder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    for (const Held& h : held) {
        if (h.device == info.st_dev && h.inode == info.st_ino) {
            ::close(fd);
            return 0;
        }
    }
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    held.push_back({info.st_dev, info.st_ino});
    return 0;
}
