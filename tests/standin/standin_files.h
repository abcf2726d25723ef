// Reading the stand-in image and its expected files in tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/run_program.h"  // kImageName

std::string standin_path(const std::string& relative);
std::string expected_path(const std::string& relative);
