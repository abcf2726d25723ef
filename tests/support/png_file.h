// Reads PNG files back through libpng alone, so images are checked by
// something other than the code that wrote them.
#pragma once

#include <array>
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

// An indexed PNG as stored: one index a byte whatever the bit depth, rows top
// to bottom, with its PLTE and tRNS entries.
struct IndexedPng {
    uint32_t width = 0;
    uint32_t height = 0;
    int bit_depth = 0;
    std::vector<uint8_t> indices;
    std::vector<std::array<uint8_t, 3>> palette;
    std::vector<uint8_t> opacity;  // tRNS entries; empty without tRNS
};

// Empty (width 0) when the file is not a non-interlaced colour-type-3 PNG
// or cannot be read.
IndexedPng read_png_indexed(const std::string& path);

// Any PNG decoded to 8-bit RGBA by libpng (a palette's entries with their
// tRNS alpha), rows top to bottom; empty when unreadable.
std::vector<uint8_t> decode_png_to_rgba(const std::string& path, uint32_t* width = nullptr);

// Writes image as an 8-bit indexed PNG with its PLTE and tRNS, as an editor
// saves one; false when it could not.
bool write_png_indexed(const std::string& path, const IndexedPng& image);
// Writes 8-bit RGBA pixels, rows top to bottom, as an editor that drops the
// palette saves them.
bool write_png_rgba(const std::string& path, uint32_t width, uint32_t height,
                    const std::vector<uint8_t>& rgba);
