#include "render/indexed_image.h"

#include <cstddef>
#include <new>

bool make_indexed_image(int width, int height, int bit_depth, IndexedImage& image) {
    image = IndexedImage{};
    try {
        image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    image.width = width;
    image.height = height;
    image.bit_depth = bit_depth;
    return true;
}
