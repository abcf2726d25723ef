// Reading the cartridge image file into memory, once, before it is checked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// File name of the cartridge image read when the command line names none,
// looked up in the current folder.
inline constexpr char ROM_FILE_NAME[] = "Donkey Kong Country (U) (V1.0) [!].smc";

struct ImageFile {
    int error = 0;               // why the file cannot be opened or read
                                 // (open_regular_file's error)
    uint64_t size = 0;           // bytes in the file
    std::vector<uint8_t> bytes;  // the whole file; left empty when its size
                                 // alone already rules it out
};

// Only a regular file is read: a folder (EISDIR), a named pipe, a device or
// a socket is refused without waiting on it. Reads no more than one byte past
// the largest size an image can have.
ImageFile read_image_file(const std::string& path);
