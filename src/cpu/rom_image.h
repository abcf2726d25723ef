// The cartridge image, read into memory once at start-up. Every access is a
// positioned read; a read that runs past the end comes back short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct RomImage {
    std::vector<uint8_t> bytes;
    bool is_open = false;
};

extern RomImage ROM;

// Reads the whole file; false (errno kept) when it cannot be opened or read.
bool rom_open(const char* path);
void rom_close();
// Copies up to count bytes from offset into dst and returns how many it copied.
size_t rom_read(uint64_t offset, uint8_t* dst, size_t count);
