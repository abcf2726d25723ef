// An image of palette indices with its palette: what the sheets are made of,
// so that an editor that opens one gets the indices the cartridge stores.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/formats.h"

struct IndexedImage {
    int width = 0;
    int height = 0;
    int bit_depth = 8;             // 8, or 4 when every index is below 16
    std::vector<uint8_t> pixels;   // one index a byte, width * height, rows from the top
    std::vector<Colour> palette;   // PLTE, at most 2^bit_depth entries
    std::vector<uint8_t> opacity;  // tRNS, entry k the alpha of palette entry k; may be shorter
};

// Makes image width x height pixels of index 0 with an empty palette.
// Returns why not ("" when made): no memory for them (image is then empty).
std::string make_indexed_image(int width, int height, int bit_depth, IndexedImage& image);
