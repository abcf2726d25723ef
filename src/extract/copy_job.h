// The copy job: a run of bytes of the image, unchanged, into a file of its own.
#pragma once

#include <cstdint>

// Copies gfx_filesize + 1 bytes from ext_offset into gfx__id, drawing the
// progress line. Returns false when the file could not be written or the
// image ended first.
bool EXTRACTGFXDIRECT(const char* gfx_name, const char* gfx__id, int32_t gfx_filesize,
                      int32_t ext_offset);
