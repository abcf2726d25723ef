// What the run's record says about the cartridge image it read.
#pragma once

#include <cstdint>
#include <string>

struct ImageIdentity {
    std::string path;        // absolute, taken before the run enters its output folder
    std::string given;       // as the command line named it (or the default name)
    uint64_t bytes = 0;      // size of the file, a copier header included
    uint32_t crc32 = 0;      // zlib's CRC-32 of the whole file
    uint32_t rom_crc32 = 0;  // the same without a copier header: what patches and folders go by
    bool copier_header = false;
    std::string title;  // from the internal header
    int version = 0;    // release 1.<version>
    bool checksum_ok = false;
};
