#include "base/folders.h"

#include <sys/stat.h>

#include <cerrno>

int make_parent_folders(const std::string& path) {
    for (size_t slash = path.find('/'); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        if (slash == 0) continue;
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0777) == 0) continue;
        const int error = errno;
        struct stat info {};
        if (error == EEXIST && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            continue;
        }
        return error == EEXIST ? ENOTDIR : error;
    }
    return 0;
}
