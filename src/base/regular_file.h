// Opening an input to read it without ever waiting on it: a named pipe with
// no writer, a terminal or a device could hold an open() or a read() for as
// long as it likes, so anything other than a file is refused before a byte
// is read.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct OpenedFile {
    int fd = -1;     // open for reading: a regular file
    int error = 0;   // why there is no fd: an errno (EISDIR for a folder), or
                     // not_a_file(mode) for a named pipe, a device or a socket
    off_t size = 0;  // the file's size when it was opened
};

// Opens path (links followed) for reading, never blocking. Anything but a
// regular file is refused with no descriptor left open.
OpenedFile open_regular_file(const char* path);

// What a read of a file gave: its first bytes, or why not.
struct FileBytes {
    int error = 0;               // open_regular_file's error, or the read's errno
    std::vector<uint8_t> bytes;  // empty when error is set
};

// The first limit bytes of file (fewer when it is shorter), read straight
// into memory in large reads; never more, so that a huge file or a device
// cannot exhaust memory. Closes the file's descriptor.
FileBytes read_opened_file(const OpenedFile& file, size_t limit);

// open_regular_file and read_opened_file: the one way an input is read.
FileBytes read_file_prefix(const char* path, size_t limit);

// The error open_regular_file gives for an entry of that mode: negative, so
// that it is never an errno.
constexpr int not_a_file(mode_t mode) {
    return -static_cast<int>(mode & S_IFMT);
}

// Why a file could not be opened or read, for a line: strerror's text, or
// for what is not a file "it is a named pipe, not a file".
std::string open_failure_reason(int error);
