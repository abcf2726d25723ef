#include "app/output_root.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/failure_lines.h"
#include "base/folder_lock.h"
#include "base/folders.h"

std::string enter_output_folder(const std::string& dir) {
    if (!dir.empty()) {
        std::string failed = dir;
        int error = make_folder_with_parents(dir, &failed);
        if (error == 0 && ::chdir(dir.c_str()) != 0) error = errno;
        if (error != 0) {
            return cannot_line("use the output folder", dir, folder_failure_reason(error, failed));
        }
    }
    // Before anything in the folder is made or changed: a second run would
    // take this run's temporary files for leftovers and remove them.
    // Held to the end of the process, so the render workers share it; the
    // system drops it however the run ends.
    const int error = lock_folder(".");
    if (error == EWOULDBLOCK) {
        // The holder may be writing, or done and waiting for its ENTER.
        return "Another gfxrip run is using " +
               (dir.empty() ? std::string("this folder") : in_quotes(dir)) +
               "; try again when it has ended.";
    }
    if (error != 0) {
        return cannot_line("lock the output folder", dir, error);
    }
    return "";
}
