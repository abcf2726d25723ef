// Reads the start of one of the renderer's input files into memory in one
// pass, so that the tile loop never goes back to the file system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Replaces bytes with the first limit bytes of the file (fewer when it is
// shorter). Never reads more, so a huge file or a device cannot exhaust
// memory. Returns 0, or the errno of the open or read that failed (a folder
// gives EISDIR); bytes is then empty.
int read_file_prefix(const char* path, size_t limit, std::vector<uint8_t>& bytes);
