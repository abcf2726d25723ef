/*
 * Sets up a zero-filled image, allocating the pixels before the size is recorded so that a failed
 * allocation leaves width and height at 0.
 */
#include "render/indexed_image.h"

#include <cstddef>
#include <new>

std::string make_indexed_image(int width, int height, int bit_depth, IndexedImage& image) {
    image = IndexedImage{};
    try {
        image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return "no memory for its pixels";
    }
    image.width = width;
    image.height = height;
    image.bit_depth = bit_depth;
    return "";
}
