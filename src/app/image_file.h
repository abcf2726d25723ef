// Reading the cartridge image file into memory, once, before it is checked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// File name of the cartridge image read when the command line names none,
// looked up in the current folder.
inline constexpr char ROM_FILE_NAME[] = "Donkey Kong Country (U) (V1.0) [!].smc";

struct ImageFile {
    int error = 0;               // errno when the file cannot be opened or read
    uint64_t size = 0;           // bytes in the file
    std::vector<uint8_t> bytes;  // the whole file; left empty when its size
                                 // alone already rules it out
};

// A folder counts as unreadable (EISDIR). Reads no more than one byte past
// the largest size an image can have.
ImageFile read_image_file(const std::string& path);
