/*
 * Decodes a PNG to RGBA through libpng's simplified interface, setting ok only once all pixels are
 * read.
 */
#include "support/png_pixels.h"

#include <png.h>

#include <cstring>

PngPixels read_png_rgba(const std::string& path) {
    PngPixels result;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return result;
    image.format = PNG_FORMAT_RGBA;
    result.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, result.rgba.data(), 0, nullptr)) {
        // rgba is already sized by now, so callers must go by ok, not by its length.
        png_image_free(&image);
        return result;
    }
    result.width = image.width;
    result.height = image.height;
    result.ok = true;
    return result;
}
