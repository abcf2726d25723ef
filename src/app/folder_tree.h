// Making the folder tree a run writes into (output_folders.h) under the
// output root, before any job runs.
#pragma once

#include <string>

// Makes the tree under the current folder; folders that exist already are
// left as they are. Returns the line naming the first folder that could not
// be made and why; empty once every one is there.
std::string create_output_folders();
