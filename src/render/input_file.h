// Reads the start of one of the renderer's input files into memory in one
// pass, so that the tile loop never goes back to the file system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Replaces bytes with the first limit bytes of the file (fewer when it is
// shorter). Never reads more, so a huge file or a device cannot exhaust
// memory. Returns 0, or the errno of the open or read that failed (a folder
// gives EISDIR), or open_regular_file's error for a named pipe, a device or
// a socket, which is never waited on; bytes is then empty.
int read_file_prefix(const char* path, size_t limit, std::vector<uint8_t>& bytes);

// "Failed: "<path>" cannot be read (<reason>)", the start of the line a
// caller prints for a read_file_prefix error; the caller ends the sentence.
std::string not_read_line(const std::string& path, int error);
