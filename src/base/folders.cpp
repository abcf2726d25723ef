#include "base/folders.h"

#include <sys/stat.h>

#include <cerrno>

namespace {

bool is_folder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// 0 when path is a folder afterwards.
int make_one(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) == 0) return 0;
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
    size_t slash = whole.find('/', 1);
    for (;; slash = whole.find('/', slash + 1)) {
        const std::string folder = whole.substr(0, slash);
        // "a//b": the empty step between the slashes is no folder.
        if (folder.back() != '/') {
            if (const int error = make_one(folder)) {
                if (failed != nullptr) *failed = folder;
                return error;
            }
        }
        if (slash == std::string::npos) return 0;
    }
}
