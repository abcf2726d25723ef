/*
 * Checks that named byte regions fit an image and overlap only where a list of permitted spans
 * says so, then copies them in. check_layout walks the regions in offset order and hands each
 * overlapping pair to span_allowed, which also marks the span it matched so that unused spans can
 * be reported. place_regions tests no bounds itself, so it must run only after check_layout has
 * returned an empty string for the same regions and image size.
 */
#include "image_layout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

std::string hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

bool span_allowed(const std::vector<SharedSpan>& shared, uint32_t a, uint32_t b, size_t length,
                  std::vector<bool>& seen) {
    for (size_t s = 0; s < shared.size(); s++) {
        const SharedSpan& span = shared[s];
        // Either order matches, so a span may be listed with its higher offset first.
        bool match = (span.first == a && span.second == b) || (span.first == b && span.second == a);
        if (match && span.length == length) {
            seen[s] = true;
            return true;
        }
    }
    return false;
}

}  // namespace

std::string check_layout(const std::vector<Region>& regions, const std::vector<SharedSpan>& shared,
                         size_t image_size) {
    std::vector<const Region*> order;
    for (const auto& r : regions) {
        if (r.bytes.empty()) return r.name + " is empty";
        if (r.offset + r.bytes.size() > image_size)
            return r.name + " runs past the end of the image";
        order.push_back(&r);
    }
    // Sorting by offset lets the inner loop below stop at the first region that starts at or past
    // a_end.
    std::stable_sort(order.begin(), order.end(),
                     [](const Region* x, const Region* y) { return x->offset < y->offset; });
    std::vector<bool> seen(shared.size(), false);
    for (size_t i = 0; i < order.size(); i++) {
        const Region& a = *order[i];
        size_t a_end = a.offset + a.bytes.size();
        for (size_t j = i + 1; j < order.size() && order[j]->offset < a_end; j++) {
            const Region& b = *order[j];
            // Taking the nearer end covers nesting: 64 bytes at 0x100 and 16 bytes at 0x110 share
            // 16 bytes, not the 48 up to a_end.
            size_t end = std::min(a_end, b.offset + b.bytes.size());
            size_t length = end - b.offset;
            if (!span_allowed(shared, a.offset, b.offset, length, seen))
                return a.name + " (" + hex(a.offset) + ") and " + b.name + " (" + hex(b.offset) +
                       ") overlap by " + std::to_string(length) + " bytes";
            if (std::memcmp(a.bytes.data() + (b.offset - a.offset), b.bytes.data(), length) != 0)
                return a.name + " and " + b.name + " disagree where they share bytes";
        }
    }
    for (size_t s = 0; s < shared.size(); s++)
        if (!seen[s]) return "expected shared bytes at " + hex(shared[s].second) + " not found";
    return "";
}

void place_regions(std::vector<uint8_t>& image, const std::vector<Region>& regions) {
    for (const auto& r : regions)
        std::copy(r.bytes.begin(), r.bytes.end(), image.begin() + r.offset);
}
