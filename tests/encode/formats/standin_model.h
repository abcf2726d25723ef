// Models of the stand-in's own format and of the second one (their layouts
// are in tools/standin/compress.h and routines/second_format.s), and the
// stand-in's compressor in the shape the table of test formats holds.
#pragma once

#include <cstdint>
#include <vector>

#include "format_decoding.h"

std::vector<uint8_t> standin_format_compress(const std::vector<uint8_t>& raw);
FormatDecoding standin_format_decode(const std::vector<uint8_t>& image, uint32_t offset,
                                     size_t size_limit);

FormatDecoding second_format_decode(const std::vector<uint8_t>& image, uint32_t offset,
                                    size_t size_limit);
