// PNG bytes of a 32-bit memory bitmap or of an indexed image, made in memory
// so that the caller decides how they reach a file.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <string>
#include <vector>

#include "render/indexed_image.h"

// The zlib level of every level tile's image.
constexpr int kPngCompressionLevel = 9;

// Replaces png with the image as 8-bit RGBA, not interlaced, IHDR, IDAT and
// IEND only: by default, the same bytes loadpng's save_png writes for the
// bitmap with no palette. bitmap must have 32 bits per pixel; level is
// zlib's, 0 to 9; filter_rows false stores the rows unfiltered instead of
// letting libpng pick a filter per row. Returns why not ("" when it was
// encoded); png is then empty. The buffer is the caller's, so that the
// images of a job reuse one.
std::string encode_png(BITMAP* bitmap, std::vector<uint8_t>& png, int level = kPngCompressionLevel,
                       bool filter_rows = true);

// Replaces png with the image as an indexed PNG (colour type 3, its bit
// depth, not interlaced): IHDR, PLTE, tRNS when image.opacity has entries,
// IDAT and IEND. One byte a pixel goes in whatever the depth, a quarter of
// what RGBA takes. Returns why not ("" when it was encoded): an image that
// does not hold together, or libpng or memory failing; png is then empty.
std::string encode_indexed_png(const IndexedImage& image, std::vector<uint8_t>& png, int level,
                               bool filter_rows);
