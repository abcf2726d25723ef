// Helpers shared by the render tests: Allegro start-up, temporary folders,
// captured output.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/png_file.h"

// Starts Allegro as the program does; fails the test when it cannot.
void start_allegro();

// A fresh empty folder under the system's temporary folder; ends in "/".
std::string make_temp_folder();

// File names (not paths) in folder, sorted.
std::vector<std::string> list_folder(const std::string& folder);

// Runs fn with standard output captured and returns what it printed.
std::string capture_stdout(const std::function<void()>& fn);

std::vector<std::string> split_lines(const std::string& text);

// joined_rows of what the program printed, after checking that no row is
// wider than the 80-column console.
std::string checked_rows(const std::string& printed);
