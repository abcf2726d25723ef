// Making a folder with its parents, as mkdir -p does, but saying which
// folder could not be made and why.
#pragma once

#include <string>

// Makes path and every missing folder above it; folders already there are
// left as they are. Returns 0, or the errno of the first folder that could
// not be made, whose path then goes to *failed: EEXIST when something other
// than a folder has the name path asks for, ENOTDIR for the folder below
// one whose name something else has. The folders this call made are removed again then, so
// that a failure leaves the disk as it was.
int make_folder_with_parents(const std::string& path, std::string* failed = nullptr);

// Why that folder could not be made, for a line, saying what is in the way:
// "a file by that name is in the way" (EEXIST), "Not a directory ("out" is
// a file)" (ENOTDIR), otherwise strerror's text.
std::string folder_failure_reason(int error, const std::string& failed);
