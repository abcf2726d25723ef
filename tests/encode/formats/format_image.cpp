#include "format_image.h"

#include <algorithm>

#include "base/cartridge_header.h"
#include "standin/catalogue.h"
#include "standin/image_layout.h"
#include "support/file_bytes.h"

namespace {

using standin::ExtractJob;
using standin::JobKind;

// Where the stand-in's catalogue itself makes resources share bytes; the
// last is the Ship Deck map ending inside the Forests stream, so the map's
// tail is whatever that stream begins with.
const std::vector<SharedSpan> kCatalogueSpans = {
    {0x39C723, 0x39C723, 256},
    {0x39CC83, 0x39CD63, 32},
    {0x39CE63, 0x39CF43, 32},
    {0x230200, 0x231180, 33},
};

// The internal header, from its title to its checksum.
constexpr size_t kHeaderBytes = 32;

// The region holds its own copy of the bytes, so later writes to the image leave it as it was. The
// span must lie inside the image.
Region image_region(const std::vector<uint8_t>& image, const char* name, uint32_t offset,
                    size_t length) {
    return {name, offset,
            std::vector<uint8_t>(image.begin() + offset, image.begin() + offset + length)};
}

}  // namespace

FormatImage format_image(const TestFormat& format) {
    FormatImage made;
    const std::string standin_dir = GFXRIP_STANDIN_DIR;
    made.image = read_bytes(standin_dir + "/" + standin::kImageName);
    const std::vector<uint8_t> routine = read_bytes(format.routine);
    // Checked before anything is written, because the copies below index the image by catalogue
    // offsets.
    if (made.image.size() != kImageBytes || routine.empty()) {
        made.problem = "the stand-in image or the format's routine cannot be read";
        return made;
    }
    std::copy(routine.begin(), routine.end(), made.image.begin() + standin::kRoutineOffset);

    std::vector<Region> regions = {{"routine", standin::kRoutineOffset, routine}};
    std::vector<uint32_t> outside_offsets;
    for (const ExtractJob& job : standin::kGraphicsJobs) {
        if (job.kind != JobKind::Decompress) continue;
        const std::vector<uint8_t> raw = read_bytes(standin_dir + "/expected/" + job.path);
        const std::vector<uint8_t> stream = format.compress(raw);
        made.sets.push_back({job.path, job.offset, raw.size(), stream.size()});
        // A stream may fill the bank exactly: 0x100 bytes at a low offset of 0xFF00 sum to 0x10000
        // and end at 0xFFFF. The first problem found is kept, and the loop goes on to place the
        // remaining sets.
        if ((job.offset & 0xFFFF) + stream.size() > 0x10000 && made.problem.empty())
            made.problem = std::string(job.path) + ": the stream runs Y past 0xFFFF";
        std::copy(stream.begin(), stream.end(), made.image.begin() + job.offset);
        regions.push_back({job.path, job.offset, stream});
        if (format.outside == nullptr) continue;
        const FormatOutside outside = format.outside(job.offset);
        // Sets can share one outside table, so each offset is placed and listed once; a second
        // entry would put the same span among the regions twice.
        if (std::find(outside_offsets.begin(), outside_offsets.end(), outside.offset) !=
            outside_offsets.end())
            continue;
        outside_offsets.push_back(outside.offset);
        std::copy(outside.bytes.begin(), outside.bytes.end(), made.image.begin() + outside.offset);
        regions.push_back({"the routine's table", outside.offset, outside.bytes});
    }
    // Copies and the internal header as the stand-in holds them, with any
    // bytes a new stream took.
    regions.push_back(image_region(made.image, "internal header", kTitleOffset, kHeaderBytes));
    auto add_copies = [&](const auto& jobs) {
        for (const ExtractJob& job : jobs)
            if (job.kind == JobKind::Copy)
                regions.push_back(
                    image_region(made.image, job.path, job.offset, standin::output_length(job)));
    };
    add_copies(standin::kGraphicsJobs);
    add_copies(standin::kPaletteJobs);
    add_copies(standin::kMapJobs);
    const std::string layout = check_layout(regions, kCatalogueSpans, kImageBytes);
    // A stream that ran past its bank is reported ahead of any layout problem.
    if (made.problem.empty()) made.problem = layout;
    // Last, since the checksum has to cover the routine, streams and tables written above.
    set_image_checksum(made.image.data());
    return made;
}

std::vector<uint8_t> format_test_image(const TestFormat& format, uint32_t stream_offset,
                                       const std::vector<uint8_t>& stream, uint8_t filler) {
    const std::vector<uint8_t> routine = read_bytes(format.routine);
    if (routine.empty()) return {};
    std::vector<uint8_t> image(kImageBytes, filler);
    std::copy(routine.begin(), routine.end(), image.begin() + standin::kRoutineOffset);
    // Placed ahead of the stream, so the stream's bytes stay whole if the two overlap.
    place_outside(format, image, stream_offset);
    std::copy(stream.begin(), stream.end(), image.begin() + stream_offset);
    return image;
}
