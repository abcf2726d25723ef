// zlib's CRC-32, the checksum the run's record gives for every file it names.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>

// size is at most a cartridge image or a job's file, within one zlib call.
inline uint32_t crc32_of(const void* data, size_t size) {
    return static_cast<uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), static_cast<const Bytef*>(data), static_cast<uInt>(size)));
}
