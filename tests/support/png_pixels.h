// Reads a PNG back through libpng, independently of the code that wrote it.
#pragma once

#include <string>
#include <vector>

struct PngPixels {
    bool ok = false;
    unsigned width = 0, height = 0;
    std::vector<unsigned char> rgba;  // rows top to bottom, 4 bytes a pixel
};

PngPixels read_png_rgba(const std::string& path);
