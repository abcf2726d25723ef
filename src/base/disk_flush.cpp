#include "base/disk_flush.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Opens folder, calls flush on it and closes it; 0 or the first errno.
template <typename Flush>
int with_folder(const char* folder, Flush flush) {
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = flush(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

}  // namespace

int flush_file_system(const char* folder) {
    return with_folder(folder, [](int fd) { return ::syncfs(fd); });
}

int flush_folder(const char* folder) {
    return with_folder(folder, [](int fd) { return ::fsync(fd); });
}
