// Loading the cartridge image into ROM once its checks have passed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/image_identity.h"

// What loading the image came to, for the caller to print.
struct ImageLoad {
    std::string failure;                 // the line that stops the run; empty when it can go on
    std::string note;                    // about a copier header, when there is one
    std::string warning;                 // about the internal header, when it is not as expected
    ImageIdentity identity;              // what the run's record says of the image
    std::vector<uint8_t> copier_header;  // its 512 bytes, when there is one
};

// Reads the image at path and checks it. When it can be used, its bytes
// (without a copier header) go to ROM, and the note or warning, if any, is
// for the caller to show; otherwise failure says why and nothing was kept.
ImageLoad LOAD_ROM_IMAGE(const std::string& path);
