#include "support/png_file.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include "support/file_bytes.h"

namespace {

uint32_t big_endian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

std::vector<std::string> png_chunk_types(const std::string& path, PngHeader& header) {
    const std::vector<uint8_t> bytes = read_bytes(path);
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin())) return {};
    std::vector<std::string> types;
    size_t pos = 8;
    while (pos + 12 <= bytes.size()) {
        const uint32_t length = big_endian32(&bytes[pos]);
        if (pos + 12 + length > bytes.size()) return {};
        const std::string type(reinterpret_cast<const char*>(&bytes[pos + 4]), 4);
        const uint8_t* data = &bytes[pos + 8];
        if (type == "IHDR" && length == 13) {
            header.width = big_endian32(data);
            header.height = big_endian32(data + 4);
            header.bit_depth = data[8];
            header.colour_type = data[9];
            header.compression = data[10];
            header.filter = data[11];
            header.interlace = data[12];
        }
        types.push_back(type);
        pos += 12 + length;
    }
    if (pos != bytes.size()) return {};
    return types;
}

std::vector<uint8_t> read_png_rgba(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return {};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Allocated before setjmp so that a longjmp back here skips no destructor.
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    bool ok = false;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_read_info(png, info);
        const png_uint_32 width = png_get_image_width(png, info);
        const png_uint_32 height = png_get_image_height(png, info);
        if (png_get_bit_depth(png, info) == 8 &&
            png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB_ALPHA &&
            png_get_interlace_type(png, info) == PNG_INTERLACE_NONE) {
            pixels.resize(size_t{width} * height * 4);
            rows.resize(height);
            for (png_uint_32 y = 0; y < height; ++y) rows[y] = &pixels[size_t{y} * width * 4];
            png_read_image(png, rows.data());
            png_read_end(png, nullptr);
            ok = true;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    if (!ok) pixels.clear();
    return pixels;
}
