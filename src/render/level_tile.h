// Drawing one 32x32 level tile from a job's inputs into a memory bitmap.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "render/tile_set_inputs.h"

struct BitmapDeleter {
    void operator()(BITMAP* bitmap) const { destroy_bitmap(bitmap); }
};
using BitmapPtr = std::unique_ptr<BITMAP, BitmapDeleter>;

// A memory bitmap of 32 bits per pixel; null when there is no memory for it.
BitmapPtr make_bitmap32(int width, int height);

// The colour table: entries 0-127 from the palette's colour words (the first
// of each sub-palette transparent), 128-255 all zero. pal holds 256 bytes.
void build_levelpallete(const std::vector<uint8_t>& pal, int levelpallete[256]);

// Draws level tile curtile of in into tile32bmp (32x32) at its top-left
// corner, decoding each cell in tile_8bmp (8x8). Every pixel of the level
// tile is written. in must have been fitted; curtile below in.images.
void draw_level_tile(const TileSetInputs& in, const int levelpallete[256], int curtile,
                     BITMAP* tile32bmp, BITMAP* tile_8bmp);

// The same level tile as palette indices, for the sheets: pixel (x, y) goes
// to out[y * stride + x] as 16 x the cell's sub-palette + its colour index,
// mirrored as its map word says, the value that picks its colour-table
// entry above. in must have been fitted; curtile below in.images.
void draw_level_tile_indices(const TileSetInputs& in, int curtile, uint8_t* out, size_t stride);
