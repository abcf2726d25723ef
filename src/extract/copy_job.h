// The copy job: a run of bytes of the image, unchanged, into a file of its own.
#pragma once

#include <cstdint>

#include "extract/job_result.h"

// Copies gfx_filesize + 1 bytes from ext_offset into gfx__id, drawing the
// progress line, and writes the file whole when every byte was copied. The
// result says why not when the image ended first (the file is then left as
// it was) or the file could not be written.
JobResult EXTRACTGFXDIRECT(const char* gfx_name, const char* gfx__id, int32_t gfx_filesize,
                           int32_t ext_offset);
