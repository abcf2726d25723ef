#include "insert/png_reader.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "base/number_text.h"
#include "base/printable_text.h"

namespace {

// Bytes libpng may still read once the picture's rows are complete: the
// end of the deflate stream (its last code and checksum, a few bytes) and
// the chunk headers around it, as an editor may leave them in one more
// IDAT chunk. Past them the data only runs on: refused at once, as inflating
// what follows could take any time (deflate turns 5.9 MB into 5.9 GiB of
// zeros), where this much inflates to a MiB at most.
constexpr size_t kBytesAfterTheRows = 1024;

struct Source {
    const uint8_t* data;
    size_t size;
    size_t position;
    // Set once the rows are being read: how many there are, and whether
    // they come in the seven passes of an interlaced image.
    bool rows_read = false;
    png_uint_32 rows = 0;
    bool interlaced = false;
    size_t after_the_rows = 0;  // bytes read since the last row was complete
};

bool rows_complete(png_structp reader, const Source& source) {
    if (!source.rows_read) return false;
    return source.interlaced ? png_get_current_pass_number(reader) >= 7
                             : png_get_current_row_number(reader) >= source.rows;
}

void read_from_memory(png_structp reader, png_bytep out, png_size_t count) {
    Source* source = static_cast<Source*>(png_get_io_ptr(reader));
    if (source->size - source->position < count) png_error(reader, "the file ends early");
    if (rows_complete(reader, *source)) {
        source->after_the_rows += count;
        if (source->after_the_rows > kBytesAfterTheRows) {
            png_error(reader, "image data runs on past the picture's rows");
        }
    }
    std::memcpy(out, source->data + source->position, count);
    source->position += count;
}

// libpng's message goes into the reason the caller gives; nothing reaches
// standard error.
void keep_error(png_structp reader, png_const_charp message) {
    char* kept = static_cast<char*>(png_get_error_ptr(reader));
    std::strncpy(kept, message, 127);
    kept[127] = '\0';
    png_longjmp(reader, 1);
}
// A warning is a file libpng reads in a way of its own (too much image
// data, a chunk it skips for a wrong CRC): refused, not guessed at.
void keep_warning(png_structp reader, png_const_charp message) {
    keep_error(reader, message);
}

// The chunks read: the image, its palette and its transparency. Every other
// one, text, colour profiles and an editor's own, is passed over unread, so
// that no compressed chunk is ever inflated.
void read_only_the_image(png_structp reader) {
    static const png_byte kSkipped[] =
        "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0"
        "sRGB\0tEXt\0tIME\0zTXt\0acTL\0fcTL\0fdAT";
    png_set_keep_unknown_chunks(reader, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(reader, PNG_HANDLE_CHUNK_NEVER, kSkipped,
                                static_cast<int>(sizeof kSkipped / 5));
}

std::string size_text(long width, long height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

size_t max_png_bytes(int width, int height) {
    // 16-bit RGBA, every row unfiltered in stored deflate blocks (5 bytes a
    // block of 65,535), and room for an editor's other chunks.
    const size_t raw = static_cast<size_t>(height) * (1 + 8 * static_cast<size_t>(width));
    return raw + 5 * (raw / 65535 + 1) + (size_t{1} << 20);
}

PngRead read_png(const std::vector<uint8_t>& png, int width, int height) {
    PngRead read;
    if (png.size() < 8 || png_sig_cmp(png.data(), 0, 8) != 0) {
        read.problem = "not a PNG image";
        return read;
    }
    if (png.size() > max_png_bytes(width, height)) {
        read.problem = "larger than any PNG of " + size_text(width, height) + " pixels (over " +
                       with_thousands(max_png_bytes(width, height)) + " bytes)";
        return read;
    }
    char message[128] = "";
    png_structp reader =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, message, keep_error, keep_warning);
    if (reader == nullptr) {
        read.problem = "could not be decoded (no memory)";
        return read;
    }
    png_infop info = png_create_info_struct(reader);
    Source source{png.data(), png.size(), 0};
    // Declared before setjmp: a longjmp back here skips no constructor.
    PngPicture& picture = read.picture;
    std::vector<png_bytep> rows;
    png_uint_32 found_width = 0, found_height = 0;
    if (info == nullptr || setjmp(png_jmpbuf(reader))) {
        png_destroy_read_struct(&reader, &info, nullptr);
        read.picture = PngPicture{};
        read.problem = std::string("not a readable PNG image (") +
                       (message[0] != '\0' ? printable(message) : "no memory") + ")";
        return read;
    }
    png_set_read_fn(reader, &source, read_from_memory);
    // No sheet is near 16384 pixels a side, and the size asked for is
    // checked before a row is allocated; no chunk kept can claim more than
    // a palette does.
    png_set_user_limits(reader, 1u << 14, 1u << 14);
    png_set_chunk_malloc_max(reader, size_t{1} << 16);
    png_set_chunk_cache_max(reader, 16);
    png_set_benign_errors(reader, 0);
    read_only_the_image(reader);
    png_read_info(reader, info);
    int depth = 0, colour_type = 0;
    png_get_IHDR(reader, info, &found_width, &found_height, &depth, &colour_type, nullptr, nullptr,
                 nullptr);
    if (found_width != static_cast<png_uint_32>(width) ||
        found_height != static_cast<png_uint_32>(height)) {
        png_destroy_read_struct(&reader, &info, nullptr);
        read.problem =
            size_text(found_width, found_height) + " pixels, not " + size_text(width, height);
        return read;
    }
    picture.indexed = colour_type == PNG_COLOR_TYPE_PALETTE;
    if (picture.indexed) {
        png_colorp entries = nullptr;
        int count = 0;
        if (png_get_PLTE(reader, info, &entries, &count) != 0) {
            for (int i = 0; i < count; ++i) {
                picture.palette.push_back({entries[i].red, entries[i].green, entries[i].blue});
            }
        }
        png_bytep alpha = nullptr;
        int alphas = 0;
        if (png_get_tRNS(reader, info, &alpha, &alphas, nullptr) != 0 && alpha != nullptr) {
            picture.opacity.assign(alpha, alpha + alphas);
        }
        // 1, 2 and 4-bit indices to one byte each.
        png_set_packing(reader);
    } else {
        const bool has_alpha = (colour_type & PNG_COLOR_MASK_ALPHA) != 0 ||
                               png_get_valid(reader, info, PNG_INFO_tRNS) != 0;
        png_set_expand(reader);
        png_set_scale_16(reader);
        if ((colour_type & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(reader);
        if (!has_alpha) png_set_add_alpha(reader, 0xFF, PNG_FILLER_AFTER);
    }
    source.interlaced = png_set_interlace_handling(reader) > 1;
    png_read_update_info(reader, info);
    const size_t channels = picture.indexed ? 1 : 4;
    const size_t stride = static_cast<size_t>(width) * channels;
    if (png_get_rowbytes(reader, info) != stride) png_error(reader, "unexpected row layout");
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(stride * static_cast<size_t>(height), 0);
    rows.resize(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows[static_cast<size_t>(y)] = &picture.pixels[y * stride];
    // No png_read_end: what follows the rows (more chunks, data past the
    // image's own) is not read, let alone inflated.
    source.rows = found_height;
    source.rows_read = true;
    png_read_image(reader, rows.data());
    png_destroy_read_struct(&reader, &info, nullptr);
    return read;
}
