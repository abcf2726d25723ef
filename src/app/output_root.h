// The folder a run writes under: made if missing, entered, and locked
// against a second run, only after the image has passed its checks.
#pragma once

#include <string>

// Creates dir with its parents and makes it the current folder, so that
// every output path lands below it (an empty dir is the current folder),
// then takes the folder's lock. Returns the line that stops the run when
// the folder cannot be used or another run holds its lock; empty otherwise.
std::string enter_output_folder(const std::string& dir);
