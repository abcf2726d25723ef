// A 4 MiB image for a test format: the stand-in image with the format's
// routine in place of its own, each compressed level set recompressed by
// the format's compressor at its catalogue offset, the bytes the routine
// reads outside its streams placed, and the internal checksum made right.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "test_formats.h"

struct FormatSetStream {
    const char* path;  // the set's file, as the catalogue names it
    uint32_t offset;
    size_t raw_size;
    size_t stream_size;
};

struct FormatImage {
    std::vector<uint8_t> image;
    std::vector<FormatSetStream> sets;  // in catalogue order
    std::string problem;                // empty when every stream fits its place
};

// Reads the stand-in image and the sets' raw bytes from the build's stand-in
// folder. A stream that runs over another resource, the routine, or past
// the 64 KiB Y reaches is a problem; the image is made all the same.
FormatImage format_image(const TestFormat& format);

// A 4 MiB image of filler bytes with only the format's routine in place,
// what the routine reads outside a stream at stream_offset, and stream
// there: for a test or a bench that runs one stream. Empty when the routine
// cannot be read.
std::vector<uint8_t> format_test_image(const TestFormat& format, uint32_t stream_offset,
                                       const std::vector<uint8_t>& stream, uint8_t filler);
