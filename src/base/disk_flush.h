// Putting what was written on the disk itself, so that it outlives a crash
// or a power loss, not only the program.
#pragma once

#include <string>
#include <vector>

// Flushes every file of the file system that folder lies on (syncfs): one
// call at the end of a run costs far less than a flush per file. Returns 0
// or the errno of the step that failed.
int flush_file_system(const char* folder);

// Flushes the folder's own entries, so that a file renamed into it is found
// there after a crash. Returns 0 or the errno.
int flush_folder(const char* folder);

// Flushes every file system one of folders lies on, one syncfs a device
// however many folders share it. Returns 0, or the errno of the step that
// failed with that folder in *failed.
int flush_file_systems(const std::vector<std::string>& folders, std::string* failed);
