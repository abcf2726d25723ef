/*
 * Each flush opens the folder read-only, hands its descriptor to syncfs or fsync and returns 0 or
 * the first errno, and a list of folders stops at its first failure.
 */
#include "base/disk_flush.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// Opens folder, calls flush on it and closes it; 0 or the first errno.
template <typename Flush>
int with_folder(const char* folder, Flush flush) {
    const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = flush(fd) == 0 ? 0 : errno;
    // A close error counts only when the flush succeeded, so the earlier cause is the one
    // returned.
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

int flush_file_systems(const std::vector<std::string>& folders, std::string* failed) {
    std::vector<dev_t> flushed;
    for (const std::string& folder : folders) {
        struct stat info {};
        int error = ::stat(folder.c_str(), &info) == 0 ? 0 : errno;
        // Folders are compared by device number: three folders on two devices cost two syncfs
        // calls. Each is still looked up first, so a missing one fails.
        if (error == 0 && std::find(flushed.begin(), flushed.end(), info.st_dev) != flushed.end()) {
            continue;
        }
        if (error == 0) error = flush_file_system(folder.c_str());
        if (error != 0) {
            *failed = folder;
            return error;
        }
        flushed.push_back(info.st_dev);
    }
    return 0;
}
