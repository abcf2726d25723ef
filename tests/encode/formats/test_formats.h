// The stream formats the encoder is developed and judged against: the
// stand-in's own, the second, and one format of each family the encoder
// must learn, each with its routine, its compressor and a model that reads
// the format as it is stated, not by running the routine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "format_decoding.h"

// Bytes a routine reads that are not its stream's.
struct FormatOutside {
    uint32_t offset = 0;
    std::vector<uint8_t> bytes;
};

struct TestFormat {
    const char* name;
    const char* family;   // what sets it apart, in a few words
    const char* routine;  // the assembled routine's file
    std::vector<uint8_t> (*compress)(const std::vector<uint8_t>& raw);
    // The model: the stream at offset of image, written no further than size_limit.
    FormatDecoding (*decode)(const std::vector<uint8_t>& image, uint32_t offset, size_t size_limit);
    bool optimal;  // the compressor makes the shortest stream the format allows
    // What a stream at stream_offset reads outside itself, and where; null
    // when the routine reads nothing but its stream.
    FormatOutside (*outside)(uint32_t stream_offset);
};

extern const TestFormat kTestFormats[];
extern const size_t kTestFormatCount;

// Writes the format's outside bytes for a stream at stream_offset, if any.
void place_outside(const TestFormat& format, std::vector<uint8_t>& image, uint32_t stream_offset);

// The format of that name, or null.
const TestFormat* test_format(const char* name);
