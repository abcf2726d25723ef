// Reading the stand-in image and its expected files in tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

extern const char kStandinImageName[];

std::vector<uint8_t> read_bytes(const std::string& path);
std::string standin_path(const std::string& relative);
std::string expected_path(const std::string& relative);
