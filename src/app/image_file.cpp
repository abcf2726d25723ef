#include "app/image_file.h"

#include <unistd.h>

#include <cerrno>

#include "app/image_check.h"
#include "base/regular_file.h"

ImageFile read_image_file(const std::string& path) {
    ImageFile file;
    const OpenedFile opened = open_regular_file(path.c_str());
    if (opened.fd < 0) {
        file.error = opened.error;
        return file;
    }
    const int fd = opened.fd;
    if (size_verdict(static_cast<uint64_t>(opened.size)) == SizeVerdict::Wrong) {
        file.size = static_cast<uint64_t>(opened.size);
    } else {
        // Large reads straight into the buffer; a file that grows meanwhile
        // is read no further than one byte past the largest image.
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
