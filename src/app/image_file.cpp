#include "app/image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "app/image_check.h"

ImageFile read_image_file(const std::string& path) {
    ImageFile file;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        file.error = errno;
        return file;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        file.error = errno;
    } else if (S_ISDIR(info.st_mode)) {
        file.error = EISDIR;
    } else if (S_ISREG(info.st_mode) &&
               size_verdict(static_cast<uint64_t>(info.st_size)) == SizeVerdict::Wrong) {
        file.size = static_cast<uint64_t>(info.st_size);
    } else {
        // Large reads straight into the buffer; a pipe or device may come
        // in pieces, and may hold more than its size said.
        const size_t limit = kImageBytes + kCopierHeaderBytes + 1;
        file.bytes.resize(limit);
        size_t got = 0;
        while (got < limit) {
            const ssize_t n = ::read(fd, file.bytes.data() + got, limit - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                file.error = errno;
                break;
            }
            if (n == 0) break;
            got += static_cast<size_t>(n);
        }
        file.bytes.resize(file.error != 0 ? 0 : got);
        file.size = got;
    }
    ::close(fd);
    return file;
}
