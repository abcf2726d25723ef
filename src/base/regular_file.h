// Opening an input to read it without ever waiting on it: a named pipe with
// no writer, a terminal or a device could hold an open() or a read() for as
// long as it likes, so anything other than a file is refused before a byte
// is read.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

struct OpenedFile {
    int fd = -1;     // open for reading: a regular file
    int error = 0;   // why there is no fd: an errno (EISDIR for a folder), or
                     // not_a_file(mode) for a named pipe, a device or a socket
    off_t size = 0;  // the file's size when it was opened
};

// Opens path (links followed) for reading, never blocking. Anything but a
// regular file is refused with no descriptor left open.
OpenedFile open_regular_file(const char* path);

// The error open_regular_file gives for an entry of that mode: negative, so
// that it is never an errno.
constexpr int not_a_file(mode_t mode) {
    return -static_cast<int>(mode & S_IFMT);
}

// Why a file could not be opened or read, for a line: strerror's text, or
// for what is not a file "it is a named pipe, not a file".
std::string open_failure_reason(int error);
