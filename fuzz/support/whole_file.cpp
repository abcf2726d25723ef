#include "support/whole_file.h"

#include <cstdio>
#include <cstdlib>

std::vector<uint8_t> read_whole_file(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        std::perror(path.c_str());
        std::abort();
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[1 << 16];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        std::perror(path.c_str());
        std::abort();
    }
    return bytes;
}

void write_whole_file(const std::string& path, const uint8_t* bytes, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    const bool ok = f != nullptr && std::fwrite(bytes, 1, size, f) == size;
    if (f == nullptr || std::fclose(f) != 0 || !ok) {
        std::perror(path.c_str());
        std::abort();
    }
}
