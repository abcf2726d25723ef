#include "insert/earlier_result.h"

#include <cerrno>

#include "base/crc32.h"
#include "base/failure_lines.h"
#include "base/regular_file.h"

namespace {

// A cartridge image is at most 6 MiB and a copier header 512 bytes; a patch
// is never larger than its target and a few bytes an action.
constexpr size_t kMaxImageBytes = size_t{8} << 20;
constexpr size_t kMaxPatchBytes = size_t{16} << 20;

uint32_t little_endian(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// BPS's numbers: seven bits a byte, the last byte's top bit set.
bool read_number(const std::vector<uint8_t>& bytes, size_t& at, uint64_t& n) {
    n = 0;
    for (uint64_t shift = 1; at < bytes.size() && shift < (uint64_t{1} << 56); shift <<= 7) {
        const uint8_t x = bytes[at++];
        n += (x & 0x7F) * shift;
        if (x & 0x80) return true;
        n += shift << 7;
    }
    return false;
}

struct EarlierPatch {
    bool ours = false;         // a BPS patch, whole, from the image given
    uint64_t target_size = 0;  // what it makes
    uint32_t target_crc32 = 0;
};

EarlierPatch read_patch(const std::vector<uint8_t>& patch, uint32_t source_crc32) {
    EarlierPatch read;
    if (patch.size() < 4 + 3 + 12 || patch[0] != 'B' || patch[1] != 'P' || patch[2] != 'S' ||
        patch[3] != '1') {
        return read;
    }
    const uint8_t* crcs = patch.data() + patch.size() - 12;
    size_t at = 4;
    uint64_t source_size = 0;
    if (little_endian(crcs + 8) != crc32_of(patch.data(), patch.size() - 4) ||
        little_endian(crcs) != source_crc32 || !read_number(patch, at, source_size) ||
        !read_number(patch, at, read.target_size)) {
        return read;
    }
    read.target_crc32 = little_endian(crcs + 4);
    read.ours = true;
    return read;
}

std::string not_ours(const std::string& path, const std::string& why) {
    return "Cannot replace " + in_quotes(path) + ": " + why +
           "; move it away or give another -o: nothing written.";
}

}  // namespace

std::string earlier_result_problem(const std::string& new_image, const std::string& patch,
                                   uint32_t source_crc32) {
    const FileBytes image = read_file_prefix(new_image.c_str(), kMaxImageBytes + 1);
    const FileBytes earlier = read_file_prefix(patch.c_str(), kMaxPatchBytes + 1);
    if (image.error == ENOENT && earlier.error == ENOENT) return "";
    if (earlier.error != 0 && earlier.error != ENOENT)
        return not_read_line(patch, earlier.error) + ": nothing written.";
    if (image.error != 0 && image.error != ENOENT)
        return not_read_line(new_image, image.error) + ": nothing written.";
    EarlierPatch read;
    if (earlier.error == 0) {
        read = read_patch(earlier.bytes, source_crc32);
        if (!read.ours) {
            return not_ours(patch, "it is not a patch --insert made from this image");
        }
    }
    if (image.error == ENOENT) return "";
    if (earlier.error == ENOENT) {
        return not_ours(new_image, "it has no patch beside it to show that --insert made it");
    }
    const std::vector<uint8_t>& bytes = image.bytes;
    // A copier header kept in front of an earlier new image.
    const size_t header = bytes.size() - read.target_size;
    const bool matches = bytes.size() >= read.target_size && (header == 0 || header == 512) &&
                         crc32_of(bytes.data() + header, read.target_size) == read.target_crc32;
    if (!matches) {
        return not_ours(new_image, "it is not the image its patch " + in_quotes(patch) + " makes");
    }
    return "";
}
