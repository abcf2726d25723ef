// The new image: the edits written into a copy of the image, the compressed
// sets re-encoded, its checksum made right, and the copy read back through
// the catalogue before anything reaches the disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "insert/edit_plan.h"
#include "insert/proposals.h"
#include "insert/resources.h"

struct NewImageOptions {
    bool use_free_space = false;  // a set's stream may run on into free bytes after it
    int workers = 1;              // compressed sets re-encoded side by side
};

struct NewImage {
    std::vector<uint8_t> bytes;  // without a copier header
    uint16_t checksum = 0;
    std::string problem;               // why it does not read back as edited; empty when it does
    std::vector<Refusal> refusals;     // compressed sets whose edit found no stream
    std::vector<std::string> encoded;  // a line for each set re-encoded
};

// Applies plan to image (without a copier header) and reads the result
// back: every resource holds its edit or what it held, every byte outside
// the edits and the checksum is the image's, and every compressed set
// decompresses, through the image's own routine, to its edit or to what it
// gave before. Leaves the new image in ROM.
NewImage make_new_image(const std::vector<uint8_t>& image, const std::vector<Resource>& resources,
                        const EditPlan& plan, const NewImageOptions& options = {});
