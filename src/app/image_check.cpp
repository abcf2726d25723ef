/*
 * Judges an image by its size first and reads its internal header only if the size fits. The
 * findings gather in one ImageCheck, from which the warning text is then built.
 */
#include "app/image_check.h"

#include "base/failure_lines.h"
#include "base/number_text.h"

namespace {

uint16_t word_at(const uint8_t* image, size_t offset) {
    // Low byte first: the bytes 0x34 0x12 give 0x1234.
    return static_cast<uint16_t>(image[offset] | image[offset + 1] << 8);
}

// The title goes to a terminal: only printable ASCII gets through.
std::string printable_title(const uint8_t* field) {
    std::string title;
    for (size_t i = 0; i < kTitleBytes; i++) {
        const uint8_t c = field[i];
        title += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    const size_t last = title.find_last_not_of(' ');
    // An all-blank title has no last character to keep, so it is erased from 0 and becomes empty.
    title.erase(last == std::string::npos ? 0 : last + 1);
    return title;
}

std::string warning_line(const ImageCheck& check) {
    return "Expected 1.0, found " + in_quotes(check.title) + " 1." + std::to_string(check.version) +
           ", checksum " + (check.checksum_ok ? "ok" : "bad") + ": files may be wrong.";
}

}  // namespace

SizeVerdict size_verdict(uint64_t size) {
    if (size == kImageBytes) return SizeVerdict::Plain;
    if (size == kImageBytes + kCopierHeaderBytes) return SizeVerdict::CopierHeader;
    return SizeVerdict::Wrong;
}

std::string wrong_size_line(uint64_t size) {
    return "The image has " + with_thousands(size) + (size == 1 ? " byte" : " bytes") +
           "; expected " + with_thousands(kImageBytes) + " (+" +
           std::to_string(kCopierHeaderBytes) + " for a copier header).";
}

ImageCheck check_image(const uint8_t* data, uint64_t size) {
    ImageCheck check;
    check.bytes = size;
    check.size = size_verdict(size);
    // Returns before data is touched, so a null pointer or a short buffer is never read.
    if (check.size == SizeVerdict::Wrong) {
        check.error = wrong_size_line(size);
        return check;
    }
    check.copier_header = check.size == SizeVerdict::CopierHeader;
    // The header offsets and the byte sum count from the cartridge's first byte, so the copier
    // header has to be stepped over first.
    const uint8_t* image = check.copier_header ? data + kCopierHeaderBytes : data;
    if (check.copier_header) {
        check.note = "The image starts with a 512-byte copier header; it is skipped.";
    }

    check.title = printable_title(image + kTitleOffset);
    check.version = image[kVersionOffset];
    check.complement = word_at(image, kComplementOffset);
    check.checksum = word_at(image, kChecksumOffset);
    check.sum = image_byte_sum(image);
    // Both must hold: a stored 0x1234 needs the complement 0xEDCB, and the bytes must really add
    // up to 0x1234.
    check.checksum_ok = check.checksum + check.complement == 0xFFFF && check.checksum == check.sum;
    // Comes last because warning_line reads the title, version and checksum_ok set above.
    if (check.version != 0 || !check.checksum_ok) check.warning = warning_line(check);
    return check;
}
