#include "render/tile_renderer.h"

#include <allegro.h>
#include <loadpng.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "render/formats.h"
#include "render/image_name.h"
#include "render/input_file.h"

namespace {

struct JobInputs {
    std::vector<uint8_t> tis;
    std::vector<uint8_t> gfx;
    std::vector<uint8_t> pal;
};

// Reads all three files up front so that a missing one skips the job before
// any image is touched.
bool read_inputs(const char* tis_path, const char* gfx_path, const char* pal_path, JobInputs& in) {
    const char* paths[] = {tis_path, gfx_path, pal_path};
    std::vector<uint8_t>* files[] = {&in.tis, &in.gfx, &in.pal};
    for (int i = 0; i < 3; ++i) {
        const int error = read_whole_file(paths[i], *files[i]);
        if (error != 0) {
            if (error == ENOENT) {
                std::printf("  Skipped: \"%s\" is missing, no images written.\n", paths[i]);
            } else {
                std::printf("  Skipped: \"%s\" cannot be read (%s), no images written.\n", paths[i],
                            std::strerror(error));
            }
            return false;
        }
    }
    return true;
}

// A short file reads as if padded with zeros; said once per file and job.
void pad_to(const char* path, std::vector<uint8_t>& bytes, size_t needed) {
    if (bytes.size() >= needed) return;
    std::printf("  \"%s\" is short (%zu of %zu bytes); the rest reads as zeros.\n", path,
                bytes.size(), needed);
    bytes.resize(needed, 0);
}

// Bytes of the GFX file that the map words of level tiles 0..last name.
size_t gfx_bytes_named(const std::vector<uint8_t>& tis, int last) {
    size_t needed = 0;
    const size_t words = static_cast<size_t>(last + 1) * 16;
    for (size_t w = 0; w < words; ++w) {
        const MapWord cell = decode_map_word(read_word(&tis[2 * w]));
        needed = std::max(needed, static_cast<size_t>(cell.tilenumber + 1) * kTileBytes);
    }
    return needed;
}

void build_levelpallete(const std::vector<uint8_t>& pal, int levelpallete[256]) {
    for (int k = 0; k < 128; ++k) {
        const Colour c = decode_colour(read_word(&pal[2 * k]));
        // The first colour of each sub-palette is the transparent one.
        const int alpha = (k % 16 == 0) ? 0 : 255;
        levelpallete[k] = makeacol32(c.red, c.green, c.blue, alpha);
    }
    for (int k = 128; k < 256; ++k) levelpallete[k] = makeacol32(0, 0, 0, 0);
}

void draw_cell(BITMAP* tile32bmp, BITMAP* tile_8bmp, const uint8_t* gfx,
               const int levelpallete[256], uint16_t tiledata, int x, int y) {
    const MapWord cell = decode_map_word(tiledata);
    const uint8_t* tile = gfx + static_cast<size_t>(cell.tilenumber) * kTileBytes;
    const int* colours = levelpallete + 16 * cell.tilepallete;
    for (int row = 0; row < 8; ++row) {
        const uint8_t planes[4] = {tile[2 * row], tile[2 * row + 1], tile[2 * row + 16],
                                   tile[2 * row + 17]};
        uint8_t indices[8];
        decode_plane_row(planes, indices);
        for (int c = 0; c < 8; ++c) _putpixel32(tile_8bmp, c, row, colours[indices[c]]);
    }
    // No colour can equal the sprite mask (255, 0, 255) since channels stop at
    // 248, so the mirrored copies carry all 64 pixels like blit does.
    const int dx = 8 * x;
    const int dy = 8 * y;
    switch (cell.flip) {
        case 0:
            blit(tile_8bmp, tile32bmp, 0, 0, dx, dy, 8, 8);
            break;
        case 1:
            draw_sprite_h_flip(tile32bmp, tile_8bmp, dx, dy);
            break;
        case 2:
            draw_sprite_v_flip(tile32bmp, tile_8bmp, dx, dy);
            break;
        default:
            draw_sprite_vh_flip(tile32bmp, tile_8bmp, dx, dy);
            break;
    }
}

}  // namespace

int GENERATE_TILES(const char* sz_coutstr, const char* sz_imagefolder,
                   const char* sz_tileset_filename, const char* sz_graphics_filename,
                   const char* sz_pallete_filename, int32_t gfx_filesize,
                   int32_t tileset_numtiles) {
    (void)gfx_filesize;
    std::printf("%s\n", sz_coutstr);
    JobInputs in;
    if (!read_inputs(sz_tileset_filename, sz_graphics_filename, sz_pallete_filename, in)) {
        return 0;
    }
    const int images = tileset_numtiles < 0 ? 0 : tileset_numtiles + 1;
    pad_to(sz_tileset_filename, in.tis, static_cast<size_t>(images) * kLevelTileBytes);
    pad_to(sz_graphics_filename, in.gfx, gfx_bytes_named(in.tis, images - 1));
    pad_to(sz_pallete_filename, in.pal, kPalBytes);

    int levelpallete[256];
    build_levelpallete(in.pal, levelpallete);

    BITMAP* tile32bmp = create_bitmap_ex(32, 32, 32);
    BITMAP* tile_8bmp = create_bitmap_ex(32, 8, 8);
    if (tile32bmp == nullptr || tile_8bmp == nullptr) {
        if (tile32bmp != nullptr) destroy_bitmap(tile32bmp);
        if (tile_8bmp != nullptr) destroy_bitmap(tile_8bmp);
        std::printf("  %d of %d images not written (no memory for the bitmaps).\n", images, images);
        return images;
    }

    _png_compression_level = 9;
    int not_written = 0;
    int first_error = 0;
    for (int curtile = 0; curtile < images; ++curtile) {
        const uint8_t* words = &in.tis[static_cast<size_t>(curtile) * kLevelTileBytes];
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                draw_cell(tile32bmp, tile_8bmp, in.gfx.data(), levelpallete,
                          read_word(words + 2 * (4 * y + x)), x, y);
            }
        }
        const std::string PNGNAME = form_png_name(sz_imagefolder, curtile);
        errno = 0;
        if (save_png(PNGNAME.c_str(), tile32bmp, nullptr) != 0) {
            if (not_written++ == 0) first_error = errno;
        }
    }
    destroy_bitmap(tile_8bmp);
    destroy_bitmap(tile32bmp);

    if (not_written > 0) {
        std::printf("  %d of %d images not written to \"%s\" (%s).\n", not_written, images,
                    sz_imagefolder,
                    first_error != 0 ? std::strerror(first_error) : "unknown error");
    }
    return not_written;
}
