/*
 * Mounts and unmounts one tmpfs through the Linux system calls, turning a refused mount into a
 * text the caller can record as a skip reason.
 */
#include "support/small_disk.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

std::string mount_small_disk(const std::string& path, const std::string& options) {
    if (geteuid() != 0) return "mounting a small tmpfs needs root";
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
    if (mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        return std::string("mounting a small tmpfs was refused: ") + std::strerror(errno);
    }
    return "";
}

void unmount_small_disk(const std::string& path) {
    // A busy disk is detached from the tree at once and released when its last user lets go.
    if (umount2(path.c_str(), 0) != 0) umount2(path.c_str(), MNT_DETACH);
}
