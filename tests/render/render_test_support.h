// Helpers shared by the render tests: Allegro start-up, temporary folders,
// captured output.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/png_file.h"

// Starts Allegro as the program does; fails the test when it cannot.
void start_allegro();

// A fresh empty folder under the system's temporary folder; ends in "/".
std::string make_temp_folder();

// Tests that run with Allegro up and a fresh temporary folder as the current
// folder, as the program runs in its output root; the folder goes afterwards.
class InScratchFolder : public testing::Test {
   protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path home;
    std::filesystem::path scratch;
};

// File names (not paths) in folder, sorted.
std::vector<std::string> list_folder(const std::string& folder);

// Runs fn with standard output captured and returns what it printed.
std::string capture_stdout(const std::function<void()>& fn);

std::vector<std::string> split_lines(const std::string& text);

// joined_rows of what the program printed, after checking that no row is
// wider than the 80-column console.
std::string checked_rows(const std::string& printed);
