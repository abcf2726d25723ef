// Folders that follow the files a run writes, made as the first file of
// each is written.
#pragma once

#include <string>

// Makes every folder on the way to the file at path ("a/b/c.png" makes "a"
// and "a/b"), leaving those that exist. Returns 0, or the errno of the first
// folder that is not there and could not be made.
int make_parent_folders(const std::string& path);
