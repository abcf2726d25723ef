// Reads PNG files back through libpng alone, so images are checked by
// something other than the code that wrote them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
