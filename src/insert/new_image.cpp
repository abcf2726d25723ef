/*
 * Applies an edit plan to a copy of the image and proves the result by reading it back. Plain
 * resources are copied in first; compressed sets are then encoded against that image, with the
 * bytes that other resources hold inside their streams pinned. The checksum follows once all bytes
 * are in place. Last come the checks: no byte changed outside the edits, plain resources read
 * back, and the sets decompress in catalogue order. The emulated ROM and exrammemory are shared
 * state, so each decompression depends on what was loaded just before it.
 */
#include "insert/new_image.h"

#include <algorithm>
#include <cstdio>

#include "base/cartridge_header.h"
#include "base/failure_lines.h"
#include "base/number_text.h"
#include "cpu/rom_image.h"
#include "cpu/state.h"
#include "extract/decompress_job.h"
#include "insert/set_encodings.h"
#include "render/formats.h"

namespace {

// Free bytes after a stream run at most this far: more than any edit of a
// graphics set needs.
constexpr size_t kMostFreeSpace = 0x8000;

// Covers the complement and the two bytes of the checksum, which set_image_checksum rewrites and
// which therefore differ without belonging to an edit.
bool in_checksum(size_t at) {
    return at >= kComplementOffset && at < kChecksumOffset + 2;
}

// Expects three vectors of one length: edited and editable are indexed as far as image goes.
// make_new_image keeps to this by never resizing its copy.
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
    // Ranges are half open, so touching is not overlapping: 0x20 bytes at 0x100 meet [0x110,
    // 0x130) but not [0x120, 0x130). The lowest start wins whatever the order of the list, and
    // skip is matched by address, so it must point into resources.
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
    // The run is cut at the first resource inside it: 0x200 equal bytes from 0x1000 with a
    // resource at 0x1080 leave 0x80. A resource already covering the first byte leaves none.
    if (const Resource* holder = holder_in(resources, end, end + run, &set)) {
        run = start_of(*holder) > end ? start_of(*holder) - end : 0;
    }
    return run;
}

// Where the set's output first differs when the image byte at changes, or
// the set's size when no change shows it. A few changes are tried: one may
// leave the output as it was, another make a stream the routine fails on.
size_t first_output_on(const std::vector<uint8_t>& image, const Resource& set,
                       const std::vector<uint8_t>& output, size_t at) {
    // The full size stands for "no change seen", and the lowest position found by any try replaces
    // it.
    size_t first = output.size();
    std::vector<uint8_t> probe = image;
    std::vector<uint8_t> again;
    for (const int change : {0x01, 0x10, 0x80, 0xFF}) {
        // Each try starts from the image's own byte, so changes do not pile up: 0x3C is tried as
        // 0x3D, 0x2C, 0xBC and 0xC3.
        probe[at] = static_cast<uint8_t>(image[at] ^ change);
        rom_load(probe);
        // The start cells are put back for each try, since the routine's run before may have left
        // others; without this a difference could come from the cells instead of the changed byte.
        std::copy(set.start_cells.begin(), set.start_cells.end(), exrammemory);
        decompress_in_memory(set.job->size, set.job->offset, again);
        // An output of another size cannot be compared position by position, and std::mismatch
        // here relies on both being equally long.
        if (again.size() != output.size()) continue;
        first = std::min(
            first,
            static_cast<size_t>(std::mismatch(output.begin(), output.end(), again.begin()).first -
                                output.begin()));
    }
    return first;
}

// "; tiles 0 to 3 of the set lie in those bytes: ..." for the 8x8 tiles the
// routine makes from the bytes holder keeps inside the set's stream (which
// ends at stream_end), found by changing the first of those bytes and the
// first after them; "" when that does not show them. The image is ROM again
// after.
std::string tiles_in_bytes_text(const std::vector<uint8_t>& image, const Resource& set,
                                const Resource& holder, size_t stream_end) {
    // The holder may begin before the set, and only bytes inside the stream can affect its output.
    const size_t first = std::max(start_of(holder), start_of(set));
    const size_t after = start_of(holder) + holder.image_bytes();
    const std::vector<uint8_t>& output = set.original;
    const size_t from = first_output_on(image, set, output, first);
    // With no stream byte after the holder's, its share is taken to run to the end of the output.
    const size_t to =
        after < stream_end ? first_output_on(image, set, output, after) : output.size();
    // first_output_on leaves its last altered copy in ROM, so the true image must go back before
    // anything else uses it, even when no text results.
    rom_load(image);
    if (from >= to || output.empty()) return "";
    const size_t tile_bytes = static_cast<size_t>(kTileBytes);
    const size_t first_tile = from / tile_bytes;
    // to is one past the last output byte, hence the - 1. With 32-byte tiles, from 64 and to 160
    // give tiles 2 to 4; without it, tile 5 would be named as well.
    const size_t last_tile = (to - 1) / tile_bytes;
    const std::string tiles = first_tile == last_tile ? "tile " + std::to_string(first_tile)
                                                      : "tiles " + std::to_string(first_tile) +
                                                            " to " + std::to_string(last_tile);
    const bool one = first_tile == last_tile;
    return "; " + tiles + " of the set " + (one ? "lies" : "lie") +
           " in those bytes: edit the set leaving " + (one ? "it as it is" : "them as they are") +
           ", or edit " + in_quotes(resource_name(holder)) + " alike";
}

std::string seconds_text(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", seconds);
    return text;
}

}  // namespace

// Each edit's resource must be a valid index into resources. A problem stops the work at once,
// while refusals are gathered over all the sets, so that one run reports every set that found no
// stream.
NewImage make_new_image(const std::vector<uint8_t>& image, const std::vector<Resource>& resources,
                        const EditPlan& plan, const NewImageOptions& options) {
    NewImage made;
    made.bytes = image;
    std::vector<bool> editable(image.size(), false);
    // Points at the bytes each resource must give back: its original, or its edit when it has one.
    // The same pointers later tell an edited set from an untouched one.
    std::vector<const std::vector<uint8_t>*> expected(resources.size());
    for (size_t r = 0; r < resources.size(); ++r) expected[r] = &resources[r].original;
    std::vector<const ResourceEdit*> sets;
    for (const ResourceEdit& edit : plan.edits) {
        const Resource& resource = resources[edit.resource];
        expected[edit.resource] = &edit.bytes;
        // An edit to a compressed set holds decompressed bytes, which cannot be copied into the
        // image as they are; it waits until the plain edits are in.
        if (resource.kind == ResourceKind::CompressedGraphics) {
            sets.push_back(&edit);
            continue;
        }
        const size_t start = start_of(resource);
        if (resource.image_bytes() == 0 || start + edit.bytes.size() > made.bytes.size()) {
            made.problem = in_quotes(resource_name(resource)) + " has no place in the image";
            return made;
        }
        std::copy(edit.bytes.begin(), edit.bytes.end(),
                  made.bytes.begin() + static_cast<long>(start));
        std::fill(editable.begin() + static_cast<long>(start),
                  editable.begin() + static_cast<long>(start + edit.bytes.size()), true);
    }
    // set_image_checksum is handed a bare pointer without a length, so the size has to be settled
    // before it is called.
    if (made.bytes.size() < kImageBytes) {
        made.problem = "the image is shorter than a cartridge";
        return made;
    }

    // The compressed sets, each searched on the image with the other edits
    // in it; the bytes other resources hold inside a stream keep theirs.
    std::vector<SetRequest> requests;
    // Each set's free bytes after it, told with or without --use-free-space.
    std::vector<size_t> free_after;
    for (const ResourceEdit* edit : sets) {
        const Resource& set = resources[edit->resource];
        SetRequest request;
        request.offset = static_cast<uint32_t>(start_of(set));
        request.target = edit->bytes;
        request.start_cells = set.start_cells;
        // Pushed once per set, so free_after, requests and sets share one index, which the loop
        // over the results relies on.
        free_after.push_back(free_space_after(made.bytes, resources, set));
        if (options.use_free_space) request.extra_space = static_cast<uint32_t>(free_after.back());
        const size_t end = start_of(set) + set.image_bytes() + request.extra_space;
        for (const Resource& other : resources) {
            if (&other == &set || other.image_bytes() == 0) continue;
            // Clips the other resource to the set's stream and the extra space allowed. For a set
            // spanning [0x1000, 0x1400), one at [0x13F0, 0x1410) pins [0x13F0, 0x1400).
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
        // encode_sets receives the requests and a worker count but no image, so the image with the
        // plain edits must be in ROM before it runs.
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
                // The reason is built in parts: the size needed when one is known, then what free
                // space follows and whether it was already counted, then who holds the bytes in
                // the way.
                std::string why =
                    e.needed > 0
                        ? "the edited set needs " + with_thousands(e.needed) +
                              " bytes of compressed stream, and its place in the "
                              "image holds " +
                              room
                        : "no stream for the edited set was found, even with the whole of its "
                          "place in the image, which holds " +
                              room + " bytes";
                const std::string free = with_thousands(free_after[k]);
                if (free_after[k] == 0) {
                    why += "; no free bytes follow it";
                } else if (options.use_free_space) {
                    why += ", the " + free + " free bytes after it included";
                } else {
                    why += "; " + free +
                           " free bytes follow it, which --use-free-space lets the stream take";
                }
                if (e.pinned_in_way) {
                    // The search covers the whole space the stream could take, free bytes
                    // included, while the tiles below are looked for up to the end of the old
                    // stream.
                    const Resource* holder = holder_in(resources, start, start + e.space, &set);
                    why += "; the streams tried would change image bytes that " +
                           (holder != nullptr ? in_quotes(resource_name(*holder))
                                              : std::string("another file")) +
                           " holds inside it";
                    if (holder != nullptr) {
                        why +=
                            tiles_in_bytes_text(made.bytes, set, *holder, start + e.original_size);
                    }
                }
                made.refusals.push_back({set.job->path, why});
                continue;
            }
            std::copy(e.stream.begin(), e.stream.end(),
                      made.bytes.begin() + static_cast<long>(start));
            // Marks only the bytes the new stream takes. When it is shorter than the old one, the
            // old tail stays as it was and still has to match the image.
            std::fill(editable.begin() + static_cast<long>(start),
                      editable.begin() + static_cast<long>(start + e.stream.size()), true);
            std::string line =
                in_quotes(set.job->path) + " re-encoded: " + with_thousands(e.original_size) +
                " bytes of stream before, " + with_thousands(e.stream.size()) + " after";
            // Growth past the old stream can only come from the free space: 1,000 bytes before and
            // 1,040 after means 40 taken from it.
            if (e.stream.size() > e.original_size) {
                line += ", " + with_thousands(e.stream.size() - e.original_size) +
                        " of them from the free space after it (" + with_thousands(free_after[k]) +
                        " free bytes)";
            } else if (options.use_free_space) {
                line += free_after[k] == 0 ? "; no free bytes follow it"
                                           : "; none of the " + with_thousands(free_after[k]) +
                                                 " free bytes after it used";
            }
            made.encoded.push_back(line + " (" + e.way + ", " + seconds_text(results[k].seconds) +
                                   ").");
        }
        // The bytes returned here hold just part of the plan and the checksum is still 0, so a
        // result with refusals is not a finished image.
        if (!made.refusals.empty()) return made;
    }
    // Must follow the last write to the image, because the sum is taken over its bytes.
    made.checksum = set_image_checksum(made.bytes.data());

    made.problem = first_difference(image, made.bytes, editable);
    // Catches resources that share bytes: if two edits overlap, the later copy overwrites the
    // earlier, and if an edit reaches into an unedited resource, that one no longer matches its
    // original.
    for (size_t r = 0; r < resources.size() && made.problem.empty(); ++r) {
        const Resource& resource = resources[r];
        if (resource.image_bytes() == 0 || resource.kind == ResourceKind::CompressedGraphics)
            continue;
        const auto start = made.bytes.begin() + resource.job->offset;
        if (!std::equal(expected[r]->begin(), expected[r]->end(), start)) {
            made.problem = in_quotes(resource_name(resource)) + " does not read back as edited";
        }
    }
    if (!made.problem.empty() || plan.edits.empty()) return made;
    // The compressed data's extent is the routine's to know: every set is
    // decompressed again from the new image, in the catalogue's order, so
    // that the cells each job leaves to the next are the new image's too.
    rom_load(made.bytes);
    for (const Resource& resource : resources) {
        if (resource.kind != ResourceKind::CompressedGraphics) continue;
        // Only the first set's start cells are loaded. The later sets run on what the job before
        // them left, unlike in first_output_on, so this loop depends on its order.
        std::copy(resource.start_cells.begin(), resource.start_cells.end(), exrammemory);
        break;
    }
    std::vector<uint8_t> again;
    for (size_t r = 0; r < resources.size(); ++r) {
        const Resource& resource = resources[r];
        if (resource.kind != ResourceKind::CompressedGraphics || !resource.problem.empty())
            continue;
        decompress_in_memory(resource.job->size, resource.job->offset, again);
        // Compares the full output, so an untouched set is caught too if another edit altered its
        // stream or the cells it starts from.
        if (again != *expected[r]) {
            made.problem = "the compressed set " + in_quotes(resource_name(resource)) +
                           " would not decompress as " +
                           (expected[r] == &resource.original ? "before" : "edited");
            return made;
        }
    }
    return made;
}
