// Reading back a PNG an editor saved: indexed images keep their indices and
// palette, every other kind comes out as 8-bit RGBA.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/formats.h"

struct PngPicture {
    int width = 0;
    int height = 0;
    bool indexed = false;          // colour type 3: pixels are palette indices
    std::vector<uint8_t> pixels;   // one index a pixel, or 4 bytes (RGBA) a pixel
    std::vector<Colour> palette;   // PLTE of an indexed image
    std::vector<uint8_t> opacity;  // its tRNS, entry k the alpha of entry k; may be shorter

    // Whether index is transparent in this picture's own palette.
    bool transparent_index(uint8_t index) const {
        return index < opacity.size() && opacity[index] == 0;
    }
};

struct PngRead {
    PngPicture picture;
    std::string problem;  // empty when the picture was read whole
};

// The most bytes a PNG of width x height pixels can take as an editor saves
// it: its rows uncompressed at the deepest kind, and its other chunks.
size_t max_png_bytes(int width, int height);

// Decodes png, which must be width x height pixels: a larger file, or any
// other size in its header, is refused before a row is decoded, so a
// hostile file cannot claim memory or time. Only the image's own chunks
// are read, and its rows no further than the picture: anything libpng
// would warn of is refused.
PngRead read_png(const std::vector<uint8_t>& png, int width, int height);
