// The copy job: a run of bytes of the image, unchanged, into a file of its own.
#pragma once

#include <cstddef>
#include <cstdint>

#include "extract/job_result.h"

// Bytes a copy job takes from the image: one more than its size figure,
// which is the last byte's distance from the first; none for a figure below
// zero. The way back reads a copy's bytes from the image by this length.
inline size_t copy_length(int32_t gfx_filesize) {
    return gfx_filesize < 0 ? 0 : static_cast<size_t>(gfx_filesize) + 1;
}

// Copies copy_length(gfx_filesize) bytes from ext_offset into gfx__id, drawing the
// progress line, and writes the file whole when every byte was copied. The
// result says why not when the image ended first (the file is then left as
// it was) or the file could not be written.
JobResult EXTRACTGFXDIRECT(const char* gfx_name, const char* gfx__id, int32_t gfx_filesize,
                           int32_t ext_offset);
