#include "insert/new_image.h"

#include <algorithm>

#include "base/cartridge_header.h"
#include "base/number_text.h"
#include "cpu/rom_image.h"
#include "extract/decompress_job.h"

namespace {

bool in_checksum(size_t at) {
    return at >= kComplementOffset && at < kChecksumOffset + 2;
}

std::string first_difference(const std::vector<uint8_t>& image, const std::vector<uint8_t>& edited,
                             const std::vector<bool>& editable) {
    for (size_t at = 0; at < image.size(); ++at) {
        if (image[at] != edited[at] && !editable[at] && !in_checksum(at)) {
            return "byte 0x" + hex_digits(at, 6) + " outside the edits changed";
        }
    }
    return "";
}

}  // namespace

NewImage make_new_image(const std::vector<uint8_t>& image, const std::vector<Resource>& resources,
                        const EditPlan& plan) {
    NewImage made;
    made.bytes = image;
    std::vector<bool> editable(image.size(), false);
    std::vector<const std::vector<uint8_t>*> expected(resources.size());
    for (size_t r = 0; r < resources.size(); ++r) expected[r] = &resources[r].original;
    for (const ResourceEdit& edit : plan.edits) {
        const Resource& resource = resources[edit.resource];
        const size_t start = static_cast<size_t>(resource.job->offset);
        if (resource.image_bytes() == 0 || start + edit.bytes.size() > made.bytes.size()) {
            made.problem = "\"" + resource_name(resource) + "\" has no place in the image";
            return made;
        }
        std::copy(edit.bytes.begin(), edit.bytes.end(),
                  made.bytes.begin() + static_cast<long>(start));
        std::fill(editable.begin() + static_cast<long>(start),
                  editable.begin() + static_cast<long>(start + edit.bytes.size()), true);
        expected[edit.resource] = &edit.bytes;
    }
    if (made.bytes.size() < kImageBytes) {
        made.problem = "the image is shorter than a cartridge";
        return made;
    }
    made.checksum = set_image_checksum(made.bytes.data());

    made.problem = first_difference(image, made.bytes, editable);
    for (size_t r = 0; r < resources.size() && made.problem.empty(); ++r) {
        const Resource& resource = resources[r];
        if (resource.image_bytes() == 0) continue;
        const auto start = made.bytes.begin() + resource.job->offset;
        if (!std::equal(expected[r]->begin(), expected[r]->end(), start)) {
            made.problem = "\"" + resource_name(resource) + "\" does not read back as edited";
        }
    }
    if (!made.problem.empty() || plan.edits.empty()) return made;
    // The compressed data's extent is the routine's to know: every set is
    // decompressed again from the new image.
    rom_load(made.bytes);
    std::vector<uint8_t> again;
    for (const Resource& resource : resources) {
        if (resource.kind != ResourceKind::CompressedGraphics || !resource.problem.empty())
            continue;
        decompress_in_memory(resource.job->size, resource.job->offset, again);
        if (again != resource.original) {
            made.problem = "the compressed set \"" + resource_name(resource) +
                           "\" would no longer decompress as before";
            return made;
        }
    }
    return made;
}
