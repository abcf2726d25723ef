// Reads one of the renderer's input files into memory in a single pass, so
// that the tile loop never goes back to the file system.
#pragma once

#include <cstdint>
#include <vector>

// Replaces bytes with the whole file. Returns 0, or the errno of the open or
// read that failed (bytes is then empty).
int read_whole_file(const char* path, std::vector<uint8_t>& bytes);
