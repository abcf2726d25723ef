// Builds the stand-in cartridge image and the files a run must produce from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kImageSize = 4 * 1024 * 1024;

struct ExpectedFile {
    std::string path;  // relative to the expected/ folder, "/"-separated
    std::vector<uint8_t> bytes;
};

struct Standin {
    std::vector<uint8_t> image;
    std::vector<ExpectedFile> expected;
    std::vector<std::string> summary;  // one line per compressed set
};

// routine is the assembled decompression routine. Returns an empty string on
// success, otherwise why the image could not be made.
std::string build_standin(const std::vector<uint8_t>& routine, Standin& out);
