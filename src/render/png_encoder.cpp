#include "render/png_encoder.h"

#include <png.h>

#include <csetjmp>

#include "render/libpng_blocks.h"

// loadpng offers save_png to a path only, and ignores the result of closing
// that file, so a full disk goes unseen. These are the libpng calls it makes,
// with the bytes kept in memory instead.

namespace {

struct Sink {
    std::vector<uint8_t>* png;
    bool failed;
};

void append(png_structp writer, png_bytep data, png_size_t length) {
    Sink* sink = static_cast<Sink*>(png_get_io_ptr(writer));
    if (sink->failed) return;
    // No exception may cross libpng's C frames.
    try {
        sink->png->insert(sink->png->end(), data, data + length);
    } catch (...) {
        sink->failed = true;
    }
}

void no_flush(png_structp) {}

// libpng reports to standard error by default; the job's own line says what
// failed.
void quiet_error(png_structp writer, png_const_charp) {
    png_longjmp(writer, 1);
}
void quiet_warning(png_structp, png_const_charp) {}

// One PNG into sink: header(writer, info) sets the header and rows(writer)
// writes the rows. Every local here is plain, so libpng's longjmp back to
// setjmp skips no destructor; header and rows keep to plain locals too.
template <typename Header, typename Rows>
bool write_with_libpng(Sink* sink, int level, bool filter_rows, Header header, Rows rows) {
    png_structp writer =
        png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, quiet_warning,
                                  nullptr, take_libpng_block, give_back_libpng_block);
    if (writer == nullptr) return false;
    png_infop info = png_create_info_struct(writer);
    if (info == nullptr) {
        png_destroy_write_struct(&writer, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, &info);
        return false;
    }
    png_set_write_fn(writer, sink, append, no_flush);
    png_set_compression_level(writer, level);
    if (!filter_rows) png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    header(writer, info);
    png_write_info(writer, info);
    rows(writer);
    png_write_end(writer, info);
    png_destroy_write_struct(&writer, &info);
    return true;
}

// row holds 4 bytes per pixel of one row.
bool write_png(BITMAP* bitmap, Sink* sink, png_bytep row, int level, bool filter_rows) {
    const auto header = [bitmap](png_structp writer, png_infop info) {
        png_set_IHDR(writer, info, static_cast<png_uint_32>(bitmap->w),
                     static_cast<png_uint_32>(bitmap->h), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    };
    const auto rows = [bitmap, row](png_structp writer) {
        for (int y = 0; y < bitmap->h; ++y) {
            const uint32_t* pixels = reinterpret_cast<const uint32_t*>(bitmap->line[y]);
            png_bytep out = row;
            for (int x = 0; x < bitmap->w; ++x) {
                const int c = static_cast<int>(pixels[x]);
                *out++ = static_cast<png_byte>(getr32(c));
                *out++ = static_cast<png_byte>(getg32(c));
                *out++ = static_cast<png_byte>(getb32(c));
                *out++ = static_cast<png_byte>(geta32(c));
            }
            png_write_row(writer, row);
        }
    };
    return write_with_libpng(sink, level, filter_rows, header, rows);
}

// As write_png, for an indexed image; libpng packs the rows of a depth
// below 8 from one byte a pixel.
bool write_indexed_png(const IndexedImage& image, Sink* sink, png_colorp palette, int level,
                       bool filter_rows) {
    const auto header = [&image, palette](png_structp writer, png_infop info) {
        png_set_IHDR(writer, info, static_cast<png_uint_32>(image.width),
                     static_cast<png_uint_32>(image.height), image.bit_depth,
                     PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(writer, info, palette, static_cast<int>(image.palette.size()));
        if (!image.opacity.empty()) {
            png_set_tRNS(writer, info, image.opacity.data(), static_cast<int>(image.opacity.size()),
                         nullptr);
        }
    };
    const auto rows = [&image](png_structp writer) {
        if (image.bit_depth < 8) png_set_packing(writer);
        for (int y = 0; y < image.height; ++y) {
            png_write_row(writer, &image.pixels[static_cast<size_t>(y) * image.width]);
        }
    };
    return write_with_libpng(sink, level, filter_rows, header, rows);
}

}  // namespace

namespace {

// How an encoding ended: "" when libpng wrote it all into memory.
std::string encoded(bool written, const Sink& sink, std::vector<uint8_t>& png) {
    if (written && !sink.failed) return "";
    png.clear();
    return sink.failed ? "no memory for its bytes" : "libpng could not encode it";
}

}  // namespace

std::string encode_indexed_png(const IndexedImage& image, std::vector<uint8_t>& png, int level,
                               bool filter_rows) {
    png.clear();
    if (image.width <= 0 || image.height <= 0) return "it has no pixels";
    if (image.palette.empty()) return "it has no palette";
    if (image.palette.size() > (size_t{1} << image.bit_depth)) {
        return "its palette has more colours than its depth holds";
    }
    if (image.opacity.size() > image.palette.size()) return "it has more alphas than colours";
    if (image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
        return "its pixels do not fill it";
    }
    std::vector<png_color> palette;
    for (const Colour& c : image.palette) palette.push_back({c.red, c.green, c.blue});
    Sink sink{&png, false};
    const bool written = write_indexed_png(image, &sink, palette.data(), level, filter_rows);
    return encoded(written, sink, png);
}

std::string encode_png(BITMAP* bitmap, std::vector<uint8_t>& png, int level, bool filter_rows) {
    png.clear();
    std::vector<png_byte> row(static_cast<size_t>(bitmap->w) * 4);
    Sink sink{&png, false};
    const bool written = write_png(bitmap, &sink, row.data(), level, filter_rows);
    return encoded(written, sink, png);
}
