/*
 * Makes a uniquely named folder with mkdtemp and deletes it with its owner.
 */
#include "support/temp_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

TempFolder::TempFolder() : TempFolder(std::filesystem::temp_directory_path().string()) {}

TempFolder::TempFolder(const std::string& base) {
    // mkdtemp replaces the six X's in place, so the pattern must be a writable string.
    std::string pattern = base + "/gfxrip-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

TempFolder::~TempFolder() {
    // Errors are dropped, as a destructor must not throw.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}
