#include "render/input_file.h"

#include <cerrno>
#include <cstdio>

int read_whole_file(const char* path, std::vector<uint8_t>& bytes) {
    bytes.clear();
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return errno != 0 ? errno : ENOENT;
    int error = 0;
    uint8_t chunk[1 << 15];
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file);
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < sizeof chunk) {
            if (std::ferror(file)) error = errno != 0 ? errno : EIO;
            break;
        }
    }
    std::fclose(file);
    if (error != 0) bytes.clear();
    return error;
}
