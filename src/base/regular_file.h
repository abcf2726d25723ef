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
// regular file is refused with no descriptor left open. Under a
// ReadsConfined, a path inside its folder is resolved inside it.
OpenedFile open_regular_file(const char* path);

// While one lives, every input read by a path that starts with
// "<folder>/" must resolve inside folder: a link leading out of it is
// refused with kLeadsOutOfFolder, and nothing of its target is opened.
// The way back reads a user's folder, which may hold links planted there.
class ReadsConfined {
   public:
    explicit ReadsConfined(const std::string& folder);
    ~ReadsConfined();
    ReadsConfined(const ReadsConfined&) = delete;
    ReadsConfined& operator=(const ReadsConfined&) = delete;
    int error() const { return error_; }  // why the folder could not be opened

   private:
    int error_ = 0;
};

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

// A path under a ReadsConfined that leads out of its folder; negative and
// no mode's not_a_file, so that it is neither an errno nor a kind of file.
constexpr int kLeadsOutOfFolder = -1;

// 0 when path names nothing or a regular file that a rename may replace;
// otherwise what is there, as open_regular_file's errors say it (EISDIR,
// or not_a_file(mode) for a device, a named pipe, a socket or a symbolic
// link, which a rename would replace instead of what it leads to), or the
// errno of lstat.
int replaceable_file(const char* path);

// True when path leads to a regular file (through links, as a read would
// follow them): what a record names and a run can find again.
bool regular_file_at(const char* path);

// Why a file could not be opened or read, for a line: strerror's text, or
// for what is not a file "it is a named pipe, not a file".
std::string open_failure_reason(int error);
