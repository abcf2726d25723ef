// The stand-in's own format and the second one, as the table of test
// formats holds them: their compressors wrapped, and models of their own
// (the layouts are in tools/standin/compress.h and routines/second_format.s).
#pragma once

#include <cstdint>
#include <vector>

#include "format_decoding.h"

std::vector<uint8_t> standin_format_compress(const std::vector<uint8_t>& raw);
FormatDecoding standin_format_decode(const std::vector<uint8_t>& image, uint32_t offset,
                                     size_t size_limit);

std::vector<uint8_t> second_format_stream(const std::vector<uint8_t>& raw);
FormatDecoding second_format_decode(const std::vector<uint8_t>& image, uint32_t offset,
                                    size_t size_limit);
