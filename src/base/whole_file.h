// Files written whole or not at all: the bytes go to "<path>.part" in the
// same folder, which is renamed over path only once every byte is in it.
#pragma once

#include <cstddef>

// What the temporary file's name adds to the path it will be renamed to.
inline constexpr char kPartSuffix[] = ".part";

// Writes size bytes of data as the file at path. Returns 0, or the errno of
// the step that failed; then path is as it was before the call and no
// "<path>.part" is left.
int write_whole_file(const char* path, const void* data, size_t size);

// As write_whole_file, and on the disk itself before it returns: the bytes
// are flushed before the rename, the folder's entries after it. Should only
// that last flush fail, its errno is returned with the new file in place,
// and *in_place (when given) says so.
int write_whole_file_flushed(const char* path, const void* data, size_t size,
                             bool* in_place = nullptr);

// Removes the temporary file being written at this moment, if any, and a
// file pair's parts (putting back what the pair replaced). Safe to call
// from a signal handler: it only reads fixed buffers and calls unlink() and
// rename().
void remove_partial_file();
