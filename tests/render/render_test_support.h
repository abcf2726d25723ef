// Helpers shared by the render tests: Allegro start-up, temporary folders,
// file bytes, and a PNG reader built on libpng alone (so the images are
// checked by something other than the code that wrote them).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The same start-up calls as the program's main: the version-checked install,
// falling back to the display-less driver, 32-bit depth, no conversion.
void start_allegro();

// A fresh empty folder under the test's binary folder; ends in "/".
std::string make_temp_folder(const std::string& name);

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> read_bytes(const std::string& path);

// File names (not paths) in folder, sorted.
std::vector<std::string> list_folder(const std::string& folder);

struct PngHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    int bit_depth = 0;
    int colour_type = 0;
    int compression = 0;
    int filter = 0;
    int interlace = 0;
};

// Chunk types in file order, walked over the raw bytes; IHDR's fields into
// header. Empty when the signature or a chunk length is wrong.
std::vector<std::string> png_chunk_types(const std::string& path, PngHeader& header);

// Raw 8-bit RGBA bytes, rows top to bottom, with no libpng transforms
// applied. Empty when the file is not 8-bit RGBA or cannot be read.
std::vector<uint8_t> read_png_rgba(const std::string& path);

// Runs fn with standard output captured and returns what it printed.
std::string capture_stdout(const std::function<void()>& fn);

std::vector<std::string> split_lines(const std::string& text);
