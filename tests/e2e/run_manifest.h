// The manifest a recorded run wrote, parsed for checks of its fields.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "support/file_bytes.h"

// Discarded (not an exception) when the file is missing or not JSON, so that
// the checks on it fail by name.
inline nlohmann::json manifest_of(const std::string& root) {
    return nlohmann::json::parse(read_file(root + "/manifest.json"), nullptr,
                                 /*allow_exceptions=*/false);
}
