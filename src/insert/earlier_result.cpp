/*
 * Decides whether the files standing where a new image and its patch go may be replaced, and puts
 * right a pair that a stopped run left half written. Both rest on one test: the patch must match
 * its own CRC-32 and name the given source, and the image must have the size and CRC-32 the patch
 * names as its target. The patch's actions are not applied. earlier_result_problem only reads,
 * while repair_torn_pair uses the test to choose between finishing the newer pair and going back
 * to the earlier one.
 */
#include "insert/earlier_result.h"

#include <cerrno>

#include "base/crc32.h"
#include "base/failure_lines.h"
#include "base/file_pair.h"
#include "base/regular_file.h"

namespace {

// A cartridge image is at most 6 MiB and a copier header 512 bytes; a patch
// is never larger than its target and a few bytes an action.
constexpr size_t kMaxImageBytes = size_t{8} << 20;
constexpr size_t kMaxPatchBytes = size_t{16} << 20;

// Each byte is widened before its shift, as a byte of 128 or more moved up 24 places would not fit
// an int. The bytes 78 56 34 12 give 0x12345678.
uint32_t little_endian(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// BPS's numbers: seven bits a byte, the last byte's top bit set.
bool read_number(const std::vector<uint8_t>& bytes, size_t& at, uint64_t& n) {
    // Each byte that is not the last also adds one at the next place, undoing the encoder's
    // decrement. 300 is stored as 2C 81: 44, plus 128 for going on, plus 1 * 128.
    n = 0;
    // At most eight bytes are read, which keeps the sum well inside 64 bits.
    for (uint64_t shift = 1; at < bytes.size() && shift < (uint64_t{1} << 56); shift <<= 7) {
        const uint8_t x = bytes[at++];
        n += (x & 0x7F) * shift;
        if (x & 0x80) return true;
        n += shift << 7;
    }
    // The bytes ran out, or eight went by without an end mark; n then holds only a partial sum.
    return false;
}

// The target's figures count only when ours is true: a read that fails midway may leave part of a
// size behind.
struct EarlierPatch {
    bool ours = false;         // a BPS patch, whole, from the image given
    uint64_t target_size = 0;  // what it makes
    uint32_t target_crc32 = 0;
};

EarlierPatch read_patch(const std::vector<uint8_t>& patch, uint32_t source_crc32) {
    EarlierPatch read;
    // The least a patch can be: four bytes of mark, three numbers of a byte each and three
    // CRC-32s. It also keeps the step back of 12 bytes inside the buffer.
    if (patch.size() < 4 + 3 + 12 || patch[0] != 'B' || patch[1] != 'P' || patch[2] != 'S' ||
        patch[3] != '1') {
        return read;
    }
    const uint8_t* crcs = patch.data() + patch.size() - 12;
    size_t at = 4;
    uint64_t source_size = 0;
    // The patch's own CRC-32 comes last and covers all before it, hence size less 4. The source
    // size is read only to bring at to the target size, so the two reads must keep this order.
    if (little_endian(crcs + 8) != crc32_of(patch.data(), patch.size() - 4) ||
        little_endian(crcs) != source_crc32 || !read_number(patch, at, source_size) ||
        !read_number(patch, at, read.target_size)) {
        return read;
    }
    read.target_crc32 = little_endian(crcs + 4);
    read.ours = true;
    return read;
}

// The image (past a copier header kept in front of it) is the patch's target.
bool is_target_of(const std::vector<uint8_t>& bytes, const EarlierPatch& patch) {
    // For a file shorter than the target this wraps round to a huge number; the size test comes
    // first in the chain below, so it is never used as an offset.
    const size_t header = bytes.size() - patch.target_size;
    return bytes.size() >= patch.target_size && (header == 0 || header == 512) &&
           crc32_of(bytes.data() + header, patch.target_size) == patch.target_crc32;
}

// The patch at patch_path, from the image whose CRC-32 is source_crc32,
// makes the image at image_path.
bool pair_matches(const std::string& patch_path, const std::string& image_path,
                  uint32_t source_crc32) {
    // One byte past the limit is asked for, so that an oversized file does not pass for one ending
    // exactly there.
    const FileBytes patch = read_file_prefix(patch_path.c_str(), kMaxPatchBytes + 1);
    const FileBytes image = read_file_prefix(image_path.c_str(), kMaxImageBytes + 1);
    if (patch.error != 0 || image.error != 0) return false;
    const EarlierPatch read = read_patch(patch.bytes, source_crc32);
    return read.ours && is_target_of(image.bytes, read);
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
    // A file that is there but cannot be read might be the user's, so it stops the run; only
    // absence lets it go on.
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
    // A patch of ours without its image may be replaced; an image without its patch may not, since
    // nothing shows where it came from.
    if (image.error == ENOENT) return "";
    if (earlier.error == ENOENT) {
        return not_ours(new_image, "it has no patch beside it to show that --insert made it");
    }
    if (!is_target_of(image.bytes, read)) {
        return not_ours(new_image, "it is not the image its patch " + in_quotes(patch) + " makes");
    }
    return "";
}

TornPair repair_torn_pair(const std::string& new_image, const std::string& patch,
                          uint32_t source_crc32) {
    // The patch has index 0 in the leftovers and the image index 1; the calls below keep that
    // order.
    TornPair repair;
    // The patch is the pair's first file, as write_file_pair is given it.
    const PairLeftovers left = pair_leftovers(patch, new_image);
    if (!left.any()) return repair;
    const std::string both = in_quotes(new_image) + " and " + in_quotes(patch);
    const std::string said = "A run that stopped while it wrote " + both + " left them unfinished";
    // The newer pair: each part where there is one, the file in place where
    // it was renamed already.
    const std::string& newer_patch = left.part_there[0] ? left.part[0] : patch;
    const std::string& newer_image = left.part_there[1] ? left.part[1] : new_image;
    std::string failed;
    // If the run stopped between the two renames, the patch is in place and only the image's part
    // is left: those two are tested together and match. If it stopped while writing a part, the
    // cut file fails its CRC-32 and the pair is undone.
    if (pair_matches(newer_patch, newer_image, source_crc32)) {
        if (const int error = finish_torn_pair(left, patch, new_image, &failed)) {
            repair.failed = true;
            repair.line = not_written_line(failed, error) + " while the pair " + both +
                          ", which a stopped run left unfinished, was finished: nothing written.";
            return repair;
        }
        repair.line = said + ": the new pair it wrote is finished, and they match.";
        return repair;
    }
    if (const int error = undo_torn_pair(left, patch, new_image, &failed)) {
        repair.failed = true;
        repair.line = not_written_line(failed, error) + " while the pair " + both +
                      ", which a stopped run left unfinished, was put back: nothing written.";
        return repair;
    }
    // Looked up afresh, because undoing may have put earlier files back or left none.
    const bool image_there = regular_file_at(new_image.c_str());
    const bool patch_there = regular_file_at(patch.c_str());
    if (image_there && patch_there && pair_matches(patch, new_image, source_crc32)) {
        repair.line = said + ": the pair it replaced is back, and they match.";
    } else if (!image_there && !patch_there) {
        repair.line = said + ": its parts are removed; there is no new image or patch.";
    } else {
        // A lone file or a pair made from another image also ends here. failed stays false, as the
        // leftovers themselves are gone.
        repair.line = said + ": its parts are removed, but the files there do not match.";
    }
    return repair;
}
