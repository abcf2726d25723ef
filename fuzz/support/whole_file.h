// Whole-file reads and writes for the fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Aborts when the file cannot be read: every file a target reads back must exist.
std::vector<uint8_t> read_whole_file(const std::string& path);
void write_whole_file(const std::string& path, const uint8_t* bytes, size_t size);
