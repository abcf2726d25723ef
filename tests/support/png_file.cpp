/*
 * Inspects PNG files at two levels: a walk over the raw chunks, and pixel decoding and encoding
 * through libpng. The functions on libpng's classic interface keep their buffers outside the code
 * a longjmp can leave, then destroy the libpng structs and close the file on success and failure
 * alike. The simplified png_image interface serves where any input format may be converted to
 * RGBA, or RGBA written out. Readers discard partial results, so a caller tells failure by an
 * empty return.
 */
#include "support/png_file.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include "support/file_bytes.h"

namespace {

uint32_t big_endian32(const uint8_t* p) {
    // Widened before shifting, because a byte of 0x80 or more shifted by 24 does not fit a signed
    // int.
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

std::vector<std::string> png_chunk_types(const std::string& path, PngHeader& header) {
    const std::vector<uint8_t> bytes = read_bytes(path);
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin())) return {};
    std::vector<std::string> types;
    size_t pos = 8;
    // A chunk takes 12 bytes besides its data: length, type and CRC, four each. The CRC is stepped
    // over, not checked.
    while (pos + 12 <= bytes.size()) {
        const uint32_t length = big_endian32(&bytes[pos]);
        // Checks the declared length before the data is touched. In a file of 57 bytes with pos at
        // 33, a length of 12 just fits and 13 is refused.
        if (pos + 12 + length > bytes.size()) return {};
        const std::string type(reinterpret_cast<const char*>(&bytes[pos + 4]), 4);
        const uint8_t* data = &bytes[pos + 8];
        // The 13 bytes cover every field up to data[12]. An IHDR of another length is still
        // listed, but leaves header as it was.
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
    // One to eleven bytes left over are too few for a chunk, so the whole walk is refused.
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
            // Widening width first keeps the product out of 32-bit arithmetic.
            pixels.resize(size_t{width} * height * 4);
            rows.resize(height);
            // The rows point into one buffer, so pixels must not be resized after this. At width
            // 3, row 2 starts at byte 24.
            for (png_uint_32 y = 0; y < height; ++y) rows[y] = &pixels[size_t{y} * width * 4];
            png_read_image(png, rows.data());
            png_read_end(png, nullptr);
            // Set after the last libpng call that can jump. On a longjmp, ok is thus unchanged
            // since setjmp and still reliably false.
            ok = true;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    // A jump in mid-image leaves some rows filled, and those must not pass for a result.
    if (!ok) pixels.clear();
    return pixels;
}

namespace {

// The libpng part of read_png_indexed. Its locals are plain, and what it
// fills lives in the caller, so a longjmp back to setjmp loses nothing.
bool read_indexed(png_structp png, png_infop info, std::FILE* file, IndexedPng* image,
                  std::vector<png_bytep>* rows) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_init_io(png, file);
    png_read_info(png, info);
    image->width = png_get_image_width(png, info);
    image->height = png_get_image_height(png, info);
    image->bit_depth = png_get_bit_depth(png, info);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE ||
        png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) {
        return false;
    }
    png_colorp palette = nullptr;
    int entries = 0;
    // The palette pointer refers to memory owned by info, so the entries are copied before the
    // caller destroys it.
    if (png_get_PLTE(png, info, &palette, &entries) & PNG_INFO_PLTE) {
        for (int i = 0; i < entries; ++i) {
            image->palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
        }
    }
    png_bytep alpha = nullptr;
    int alphas = 0;
    // tRNS may hold fewer entries than the palette; PNG treats the remaining colours as opaque,
    // and opacity keeps the shorter length.
    if (png_get_tRNS(png, info, &alpha, &alphas, nullptr) & PNG_INFO_tRNS) {
        image->opacity.assign(alpha, alpha + alphas);
    }
    // Depths below 8 come unpacked, one index a byte.
    if (image->bit_depth < 8) png_set_packing(png);
    // Has to come after the packing request and before the rows are read, so that libpng lays rows
    // out unpacked. Five pixels at depth 4 take 3 bytes in the file but 5 in indices.
    png_read_update_info(png, info);
    image->indices.resize(size_t{image->width} * image->height);
    rows->resize(image->height);
    for (png_uint_32 y = 0; y < image->height; ++y) {
        (*rows)[y] = &image->indices[size_t{y} * image->width];
    }
    png_read_image(png, rows->data());
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

IndexedPng read_png_indexed(const std::string& path) {
    IndexedPng image;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return image;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    const bool ok = read_indexed(png, info, file, &image, &rows);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    // The size is stored before the colour type is checked, so a refused file would otherwise keep
    // a nonzero width.
    if (!ok) image = IndexedPng{};
    return image;
}

std::vector<uint8_t> decode_png_to_rgba(const std::string& path, uint32_t* width) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    // Set after the begin call, which fills in the file's own format, and before PNG_IMAGE_SIZE,
    // which depends on it.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    // On failure the caller's width stays untouched.
    if (width != nullptr) *width = image.width;
    return pixels;
}

namespace {

// Writes the rows of image to file; every local the longjmp skips is plain.
bool write_indexed(png_structp png, png_infop info, std::FILE* file, const IndexedPng& image,
                   std::vector<png_color>* palette, std::vector<png_bytep>* rows) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_init_io(png, file);
    // The depth is 8 whatever image.bit_depth says, because indices holds one byte a pixel and is
    // passed on unpacked.
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    for (const auto& entry : image.palette) palette->push_back({entry[0], entry[1], entry[2]});
    png_set_PLTE(png, info, palette->data(), static_cast<int>(palette->size()));
    if (!image.opacity.empty()) {
        png_set_tRNS(png, info, image.opacity.data(), static_cast<int>(image.opacity.size()),
                     nullptr);
    }
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < image.height; ++y) {
        // libpng's row type is not const, but writing only reads the rows.
        rows->push_back(const_cast<png_bytep>(&image.indices[size_t{y} * image.width]));
    }
    png_write_image(png, rows->data());
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool write_png_indexed(const std::string& path, const IndexedPng& image) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Owned here so that a longjmp inside write_indexed cannot skip their destructors.
    std::vector<png_color> palette;
    std::vector<png_bytep> rows;
    const bool ok = write_indexed(png, info, file, image, &palette, &rows);
    png_destroy_write_struct(&png, &info);
    // fclose comes first in the expression so that the file is closed even when ok is false; a
    // failed final flush also counts as failure.
    return std::fclose(file) == 0 && ok;
}

bool write_png_rgba(const std::string& path, uint32_t width, uint32_t height,
                    const std::vector<uint8_t>& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    // The second 0 is the row stride and means tightly packed rows, so rgba must hold width *
    // height * 4 bytes.
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}
