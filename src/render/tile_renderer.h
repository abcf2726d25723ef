// Renders every 32x32 level tile of one tile set, coloured with one palette,
// into one PNG per level tile (0000.PNG upward).
#pragma once

#include <cstdint>

// Prints sz_coutstr, then renders level tiles 0 to tileset_numtiles into
// sz_imagefolder (which must exist and end in "/"). Returns the number of
// images that could not be written; a job skipped for a missing input file
// writes none and returns 0. gfx_filesize is accepted for the catalogue's
// sake and not used: the GFX file's real length is what counts.
// Allegro must have been started (system driver installed) before the call.
int GENERATE_TILES(const char* sz_coutstr, const char* sz_imagefolder,
                   const char* sz_tileset_filename, const char* sz_graphics_filename,
                   const char* sz_pallete_filename, int32_t gfx_filesize, int32_t tileset_numtiles);
