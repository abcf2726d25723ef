// The cartridge image, read into memory once at start-up. Every access is a
// positioned read; a read that runs past the end comes back short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

struct RomImage {
    std::vector<uint8_t> bytes;
};

extern RomImage ROM;

// Drops the image and its memory.
void rom_close();
// Copies up to count bytes from offset into dst and returns how many it copied.
// Inline: every emulated instruction fetches through it.
inline size_t rom_read(uint64_t offset, uint8_t* dst, size_t count) {
    const size_t size = ROM.bytes.size();
    if (offset >= size) return 0;
    const size_t avail = size - static_cast<size_t>(offset);
    const size_t n = count < avail ? count : avail;
    std::memcpy(dst, ROM.bytes.data() + offset, n);
    return n;
}

// Takes bytes as the whole image, already in memory.
void rom_load(std::vector<uint8_t> bytes);
