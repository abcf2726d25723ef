#include "cpu/rom_image.h"

#include <cerrno>
#include <cstdio>
#include <utility>

RomImage ROM;

bool rom_open(const char* path) {
    rom_close();
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    // One read of the whole image: every later fetch and data read is a copy.
    std::vector<uint8_t> data;
    uint8_t chunk[1 << 16];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        data.insert(data.end(), chunk, chunk + got);
    }
    bool ok = !std::ferror(f);
    int saved = errno;
    std::fclose(f);
    if (!ok) {
        errno = saved;
        return false;
    }
    ROM.bytes = std::move(data);
    ROM.is_open = true;
    return true;
}

void rom_close() {
    ROM.bytes.clear();
    ROM.bytes.shrink_to_fit();
    ROM.is_open = false;
}

void rom_load(std::vector<uint8_t> bytes) {
    ROM.bytes = std::move(bytes);
    ROM.is_open = true;
}
