#include "insert/new_image.h"

#include <algorithm>
#include <cstdio>

#include "base/cartridge_header.h"
#include "base/number_text.h"
#include "cpu/rom_image.h"
#include "cpu/state.h"
#include "extract/decompress_job.h"
#include "insert/set_encodings.h"

namespace {

// Free bytes after a stream run at most this far: more than any edit of a
// graphics set needs.
constexpr size_t kMostFreeSpace = 0x8000;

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

size_t start_of(const Resource& resource) {
    return static_cast<size_t>(resource.job->offset);
}

// The resource whose image bytes lie first in [first, end), other than skip.
const Resource* holder_in(const std::vector<Resource>& resources, size_t first, size_t end,
                          const Resource* skip) {
    const Resource* found = nullptr;
    for (const Resource& r : resources) {
        if (&r == skip || r.image_bytes() == 0) continue;
        const size_t start = start_of(r);
        if (start < end && start + r.image_bytes() > first &&
            (found == nullptr || start < start_of(*found))) {
            found = &r;
        }
    }
    return found;
}

// After a stream: a run of 0x00 or 0xFF that no resource takes and the
// routine does not run from.
size_t free_space_after(const std::vector<uint8_t>& image, const std::vector<Resource>& resources,
                        const Resource& set) {
    const size_t end = start_of(set) + set.image_bytes();
    if (end >= image.size()) return 0;
    const uint8_t value = image[end];
    if (value != 0x00 && value != 0xFF) return 0;
    size_t run = 0;
    while (end + run < image.size() && run < kMostFreeSpace && image[end + run] == value) ++run;
    if (const Resource* holder = holder_in(resources, end, end + run, &set)) {
        run = start_of(*holder) > end ? start_of(*holder) - end : 0;
    }
    return run;
}

std::string seconds_text(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

}  // namespace

NewImage make_new_image(const std::vector<uint8_t>& image, const std::vector<Resource>& resources,
                        const EditPlan& plan, const NewImageOptions& options) {
    NewImage made;
    made.bytes = image;
    std::vector<bool> editable(image.size(), false);
    std::vector<const std::vector<uint8_t>*> expected(resources.size());
    for (size_t r = 0; r < resources.size(); ++r) expected[r] = &resources[r].original;
    std::vector<const ResourceEdit*> sets;
    for (const ResourceEdit& edit : plan.edits) {
        const Resource& resource = resources[edit.resource];
        expected[edit.resource] = &edit.bytes;
        if (resource.kind == ResourceKind::CompressedGraphics) {
            sets.push_back(&edit);
            continue;
        }
        const size_t start = start_of(resource);
        if (resource.image_bytes() == 0 || start + edit.bytes.size() > made.bytes.size()) {
            made.problem = "\"" + resource_name(resource) + "\" has no place in the image";
            return made;
        }
        std::copy(edit.bytes.begin(), edit.bytes.end(),
                  made.bytes.begin() + static_cast<long>(start));
        std::fill(editable.begin() + static_cast<long>(start),
                  editable.begin() + static_cast<long>(start + edit.bytes.size()), true);
    }
    if (made.bytes.size() < kImageBytes) {
        made.problem = "the image is shorter than a cartridge";
        return made;
    }

    // The compressed sets, each searched on the image with the other edits
    // in it; the bytes other resources hold inside a stream keep theirs.
    std::vector<SetRequest> requests;
    for (const ResourceEdit* edit : sets) {
        const Resource& set = resources[edit->resource];
        SetRequest request;
        request.offset = static_cast<uint32_t>(start_of(set));
        request.target = edit->bytes;
        request.start_cells = set.start_cells;
        if (options.use_free_space) {
            request.extra_space =
                static_cast<uint32_t>(free_space_after(made.bytes, resources, set));
        }
        const size_t end = start_of(set) + set.image_bytes() + request.extra_space;
        for (const Resource& other : resources) {
            if (&other == &set || other.image_bytes() == 0) continue;
            const size_t first = std::max(start_of(other), start_of(set));
            const size_t last = std::min(start_of(other) + other.image_bytes(), end);
            if (first < last) {
                request.pinned.emplace_back(static_cast<uint32_t>(first),
                                            static_cast<uint32_t>(last));
            }
        }
        requests.push_back(std::move(request));
    }
    if (!requests.empty()) {
        rom_load(made.bytes);
        const std::vector<EncodedSet> results = encode_sets(requests, options.workers);
        for (size_t k = 0; k < sets.size(); ++k) {
            const Resource& set = resources[sets[k]->resource];
            const SetEncoding& e = results[k].encoding;
            const size_t start = start_of(set);
            if (!results[k].lost.empty()) {
                made.refusals.push_back({set.job->path, results[k].lost});
                continue;
            }
            if (!e.problem.empty()) {
                const std::string room = with_thousands(e.space);
                std::string why =
                    e.needed > 0 ? "the edited set needs " + with_thousands(e.needed) +
                                       " bytes of compressed stream, and its place in the "
                                       "image holds " +
                                       room
                                 : "no stream for the edited set was found, even with the whole of "
                                   "its place in the image, which holds " +
                                       room + " bytes";
                if (e.pinned_in_way) {
                    const Resource* holder = holder_in(resources, start, start + e.space, &set);
                    why +=
                        "; the streams tried would change image bytes that \"" +
                        (holder != nullptr ? resource_name(*holder) : std::string("another file")) +
                        "\" holds inside it";
                }
                made.refusals.push_back({set.job->path, why});
                continue;
            }
            std::copy(e.stream.begin(), e.stream.end(),
                      made.bytes.begin() + static_cast<long>(start));
            std::fill(editable.begin() + static_cast<long>(start),
                      editable.begin() + static_cast<long>(start + e.stream.size()), true);
            std::string line = "\"" + std::string(set.job->path) +
                               "\" re-encoded: " + with_thousands(e.original_size) +
                               " bytes of stream before, " + with_thousands(e.stream.size()) +
                               " after";
            if (e.stream.size() > e.original_size) {
                line += ", " + with_thousands(e.stream.size() - e.original_size) +
                        " of them from the free space after it";
            }
            made.encoded.push_back(line + " (" + e.way + ", " + seconds_text(results[k].seconds) +
                                   ").");
        }
        if (!made.refusals.empty()) return made;
    }
    made.checksum = set_image_checksum(made.bytes.data());

    made.problem = first_difference(image, made.bytes, editable);
    for (size_t r = 0; r < resources.size() && made.problem.empty(); ++r) {
        const Resource& resource = resources[r];
        if (resource.image_bytes() == 0 || resource.kind == ResourceKind::CompressedGraphics)
            continue;
        const auto start = made.bytes.begin() + resource.job->offset;
        if (!std::equal(expected[r]->begin(), expected[r]->end(), start)) {
            made.problem = "\"" + resource_name(resource) + "\" does not read back as edited";
        }
    }
    if (!made.problem.empty() || plan.edits.empty()) return made;
    // The compressed data's extent is the routine's to know: every set is
    // decompressed again from the new image, in the catalogue's order, so
    // that the cells each job leaves to the next are the new image's too.
    rom_load(made.bytes);
    for (const Resource& resource : resources) {
        if (resource.kind != ResourceKind::CompressedGraphics) continue;
        std::copy(resource.start_cells.begin(), resource.start_cells.end(), exrammemory);
        break;
    }
    std::vector<uint8_t> again;
    for (size_t r = 0; r < resources.size(); ++r) {
        const Resource& resource = resources[r];
        if (resource.kind != ResourceKind::CompressedGraphics || !resource.problem.empty())
            continue;
        decompress_in_memory(resource.job->size, resource.job->offset, again);
        if (again != *expected[r]) {
            made.problem = "the compressed set \"" + resource_name(resource) +
                           "\" would not decompress as " +
                           (expected[r] == &resource.original ? "before" : "edited");
            return made;
        }
    }
    return made;
}
