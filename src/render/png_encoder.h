// PNG bytes of a 32-bit memory bitmap, made in memory so that the caller
// decides how they reach a file.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <vector>

// The zlib level of every level tile's image.
constexpr int kPngCompressionLevel = 9;

// Replaces png with the image as 8-bit RGBA, not interlaced, IHDR, IDAT and
// IEND only: by default, the same bytes loadpng's save_png writes for the
// bitmap with no palette. bitmap must have 32 bits per pixel; level is
// zlib's, 0 to 9; filter_rows false stores the rows unfiltered instead of
// letting libpng pick a filter per row. False when libpng or memory failed;
// png is then empty.
bool encode_png(BITMAP* bitmap, std::vector<uint8_t>& png, int level = kPngCompressionLevel,
                bool filter_rows = true);
