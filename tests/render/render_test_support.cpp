/*
 * Brings each test to a known start and collects what it produced for comparison. Both fixtures
 * start Allegro first, so a failed start ends SetUp there. Printed text is captured, then
 * width-checked and passed to joined_rows, or cut into lines.
 */
#include "render/render_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "render/graphics_library.h"
#include "support/console_text.h"

namespace fs = std::filesystem;

void start_allegro() {
    ASSERT_TRUE(start_graphics_library()) << "Allegro did not start";
}

void InScratchFolder::SetUp() {
    ASSERT_NO_FATAL_FAILURE(start_allegro());
    home = fs::current_path();
    fs::current_path(scratch.path);
}

// The folder goes with the fixture, once the test has left it.
void InScratchFolder::TearDown() {
    // TearDown runs even after a failed SetUp; home is then still empty, as it is set only once
    // Allegro is up.
    if (!home.empty()) fs::current_path(home);
}

void OnTileSet::SetUp() {
    ASSERT_NO_FATAL_FAILURE(start_allegro());
    folder = temp.path + "/";
    set = make_tile_set();
    files = write_tile_set(set, folder);
    out = folder + "out/";
    fs::create_directories(out);
}

std::string checked_rows(const std::string& printed) {
    EXPECT_LE(widest_row(printed), 80u) << "a row wider than the console:\n" << printed;
    return joined_rows(printed);
}

std::vector<std::string> list_folder(const std::string& folder) {
    std::vector<std::string> names;
    // With an error code, a folder that cannot be opened gives an empty list, not an exception.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string capture_stdout(const std::function<void()>& fn) {
    // Flushing first keeps earlier text out of the capture; the second flush brings in what fn
    // left buffered.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    fn();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}
