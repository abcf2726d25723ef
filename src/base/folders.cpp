#include "base/folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

bool is_folder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// 0 when path is a folder afterwards; *made when this call made it.
int make_one(const std::string& path, bool* made) {
    if (::mkdir(path.c_str(), 0777) == 0) {
        *made = true;
        return 0;
    }
    const int error = errno;
    // A folder that is there already may still refuse a mkdir (a read-only
    // file system, a parent we may not write): that is no failure.
    return is_folder(path) ? 0 : error;
}

}  // namespace

int make_folder_with_parents(const std::string& path, std::string* failed) {
    std::string whole = path;
    while (whole.size() > 1 && whole.back() == '/') whole.pop_back();
    if (whole.empty()) {
        if (failed != nullptr) failed->clear();
        return ENOENT;
    }
    // Most calls find the folder there already (one for each export): one
    // stat instead of a mkdir and a stat for every level of the path.
    if (is_folder(whole)) return 0;
    std::vector<std::string> made;
    size_t slash = whole.find('/', 1);
    for (;; slash = whole.find('/', slash + 1)) {
        const std::string folder = whole.substr(0, slash);
        // "a//b": the empty step between the slashes is no folder.
        if (folder.back() != '/') {
            bool new_folder = false;
            int error = make_one(folder, &new_folder);
            if (new_folder) made.push_back(folder);
            // Something other than a folder above the last name: the next
            // mkdir names the first folder that cannot be made through it
            // (ENOTDIR), as mkdir -p does.
            if (error == EEXIST && slash != std::string::npos) error = 0;
            if (error != 0) {
                if (failed != nullptr) *failed = folder;
                for (auto it = made.rbegin(); it != made.rend(); ++it) ::rmdir(it->c_str());
                return error;
            }
        }
        if (slash == std::string::npos) return 0;
    }
}

namespace {

// What an entry is, in a line: "a file", "a symbolic link"...
const char* kind_of(const struct stat& info) {
    return S_ISREG(info.st_mode)                            ? "a file"
           : S_ISLNK(info.st_mode)                          ? "a symbolic link"
           : S_ISFIFO(info.st_mode)                         ? "a named pipe"
           : S_ISSOCK(info.st_mode)                         ? "a socket"
           : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? "a device"
                                                            : "something else";
}

}  // namespace

std::string folder_failure_reason(int error, const std::string& failed) {
    struct stat info {};
    if (error == EEXIST && ::lstat(failed.c_str(), &info) == 0) {
        return std::string(kind_of(info)) + " by that name is in the way";
    }
    if (error == ENOTDIR) {
        // The first name on the path that is there but no folder.
        for (size_t slash = failed.find('/', 1); slash != std::string::npos;
             slash = failed.find('/', slash + 1)) {
            const std::string above = failed.substr(0, slash);
            if (::stat(above.c_str(), &info) == 0 && !S_ISDIR(info.st_mode) &&
                ::lstat(above.c_str(), &info) == 0) {
                return std::string(std::strerror(error)) + " (\"" + above + "\" is " +
                       kind_of(info) + ")";
            }
        }
    }
    return std::strerror(error);
}
