// What the cartridge image looks like before anything is extracted from it:
// its size, a copier header, and the internal header the cartridge carries.
// A pure function of the bytes: no I/O, no program state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/cartridge_header.h"

enum class SizeVerdict { Plain, CopierHeader, Wrong };

SizeVerdict size_verdict(uint64_t size);

struct ImageCheck {
    SizeVerdict size = SizeVerdict::Wrong;
    uint64_t bytes = 0;          // size found
    bool copier_header = false;  // the first 512 bytes are to be dropped
    std::string title;           // trailing blanks dropped, unprintable bytes as '?'
    uint8_t version = 0;         // release 1.<version>
    uint16_t checksum = 0;       // as stored
    uint16_t complement = 0;     // as stored
    uint16_t sum = 0;            // of every image byte, modulo 0x10000
    bool checksum_ok = false;    // checksum + complement == 0xFFFF and checksum == sum
    // Lines to print, empty when there is nothing to say. An error stops the
    // run; the note and the warning do not.
    std::string error;
    std::string note;
    std::string warning;
};

// Checks size bytes at data (data may be null when size is 0). Only a size
// verdict and its error when the size is wrong.
ImageCheck check_image(const uint8_t* data, uint64_t size);

// The error line for an image of the wrong size.
std::string wrong_size_line(uint64_t size);
