// Making a folder with its parents, as mkdir -p does, but saying which
// folder could not be made and why.
#pragma once

#include <string>

// Makes path and every missing folder above it; folders already there are
// left as they are. Returns 0, or the errno of the first folder that could
// not be made (EEXIST when something other than a folder has its name),
// whose path then goes to *failed.
int make_folder_with_parents(const std::string& path, std::string* failed = nullptr);
