// A small tmpfs to run the program on, so that a disk fills up or runs out
// of inodes at a known point.
#pragma once

#include <string>

// Mounts a tmpfs with the given options ("size=2m", "size=1m,nr_inodes=8")
// on path, made if missing. Returns "" or why it was refused (not root, no
// mount rights in a container).
std::string mount_small_disk(const std::string& path, const std::string& options);

// Unmounts what is mounted on path; lazily when it is busy.
void unmount_small_disk(const std::string& path);
