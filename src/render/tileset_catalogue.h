// The fixed list of tile-set render jobs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// What the rendering phase did, for the closing lines.
struct RenderReport {
    int rendered = 0;
    int skipped = 0;
    int failed = 0;
    long images_written = 0;
};

// Prints the heading and runs every render job in order. not_extracted
// lists the files whose extraction failed in this run: no job draws from
// them.
RenderReport run_tileset_catalogue(const std::vector<std::string>& not_extracted = {});
