#include "support/scratch_folder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

std::string made;

// Memory-backed when the system has /dev/shm: a target rewrites its files on
// every input, and on a disk file system emptying and refilling a file waits
// for the disk (ext4 flushes a file replaced by truncation when it is closed).
std::filesystem::path parent_folder() {
    if (access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

void remove_scratch_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(made, ignored);
}

}  // namespace

const std::string& scratch_folder() {
    if (made.empty()) {
        std::string tmpl = (parent_folder() / "gfxrip-fuzz-XXXXXX").string();
        if (mkdtemp(tmpl.data()) == nullptr) {
            std::perror("gfxrip fuzz: cannot make a scratch folder");
            std::abort();
        }
        made = tmpl;
        std::atexit(remove_scratch_folder);
    }
    return made;
}
