// The fixed list of tile-set render jobs.
#pragma once

#include <cstdint>

// The seven arguments of one GENERATE_TILES call.
struct RenderJob {
    const char* sz_coutstr;
    const char* sz_imagefolder;
    const char* sz_tileset_filename;
    const char* sz_graphics_filename;
    const char* sz_pallete_filename;
    int32_t gfx_filesize;
    int32_t tileset_numtiles;
};

constexpr int TILESET_JOB_COUNT = 21;
extern const RenderJob TILESET_CATALOGUE[TILESET_JOB_COUNT];

// Prints the heading and runs every render job in order; returns how many
// jobs could not write all their images.
int run_tileset_catalogue();
