#include "app/image_file.h"

#include <unistd.h>

#include <utility>

#include "app/image_check.h"
#include "base/regular_file.h"

ImageFile read_image_file(const std::string& path) {
    ImageFile file;
    const OpenedFile opened = open_regular_file(path.c_str());
    if (opened.fd >= 0 && size_verdict(static_cast<uint64_t>(opened.size)) == SizeVerdict::Wrong) {
        file.size = static_cast<uint64_t>(opened.size);
        ::close(opened.fd);
        return file;
    }
    // A file that grows meanwhile is read no further than one byte past the
    // largest image.
    FileBytes read = read_opened_file(opened, kImageBytes + kCopierHeaderBytes + 1);
    file.error = read.error;
    file.size = read.bytes.size();
    file.bytes = std::move(read.bytes);
    return file;
}
