// Helpers shared by the render tests: Allegro start-up, the fixtures,
// captured output.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "render/tile_fixture.h"
#include "support/file_bytes.h"
#include "support/png_file.h"
#include "support/temp_folder.h"

// Starts Allegro as the program does; fails the test when it cannot.
void start_allegro();

// Tests that run with Allegro up and a fresh temporary folder as the current
// folder, as the program runs in its output root; the folder goes afterwards.
class InScratchFolder : public testing::Test {
   protected:
    void SetUp() override;
    void TearDown() override;

    TempFolder scratch;
    std::filesystem::path home;
};

// Tests on the hand-made tile set (tile_fixture.h): Allegro up, the set's
// files written into a fresh temporary folder, and out/ in it, empty, for
// the images. Both paths end in "/".
class OnTileSet : public testing::Test {
   protected:
    void SetUp() override;

    TempFolder temp;
    std::string folder, out;
    TileSet set;
    TileSetFiles files;
};

// File names (not paths) in folder, sorted.
std::vector<std::string> list_folder(const std::string& folder);

// Runs fn with standard output captured and returns what it printed.
std::string capture_stdout(const std::function<void()>& fn);

std::vector<std::string> split_lines(const std::string& text);

// joined_rows of what the program printed, after checking that no row is
// wider than the 80-column console.
std::string checked_rows(const std::string& printed);
