#include "app/image_check.h"

#include <cstring>

#include "base/number_text.h"

namespace {

uint16_t word_at(const uint8_t* image, size_t offset) {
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
    title.erase(last == std::string::npos ? 0 : last + 1);
    return title;
}

std::string warning_line(const ImageCheck& check) {
    return "Expected 1.0, found \"" + check.title + "\" 1." + std::to_string(check.version) +
           ", checksum " + (check.checksum_ok ? "ok" : "bad") + ": files may be wrong.";
}

// The sum of the image's bytes modulo 0x10000, eight bytes to a load: the
// fuzzer checks an image on every input, under sanitizers that check every
// load. Each 32-bit half of lanes gathers four bytes a step, at most 1,020,
// which over the 524,288 steps of an image stays well below 2^32.
uint16_t byte_sum(const uint8_t* image) {
    static_assert(kImageBytes % 8 == 0 && kImageBytes / 8 * 1020 < (uint64_t{1} << 32));
    constexpr uint64_t kLowBytes = 0x000000FF000000FF;
    uint64_t lanes = 0;
    for (uint64_t i = 0; i < kImageBytes; i += 8) {
        uint64_t word;
        std::memcpy(&word, image + i, 8);
        lanes += (word & kLowBytes) + ((word >> 8) & kLowBytes) + ((word >> 16) & kLowBytes) +
                 ((word >> 24) & kLowBytes);
    }
    return static_cast<uint16_t>((lanes & 0xFFFFFFFF) + (lanes >> 32));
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
    if (check.size == SizeVerdict::Wrong) {
        check.error = wrong_size_line(size);
        return check;
    }
    check.copier_header = check.size == SizeVerdict::CopierHeader;
    const uint8_t* image = check.copier_header ? data + kCopierHeaderBytes : data;
    if (check.copier_header) {
        check.note = "The image starts with a 512-byte copier header; it is skipped.";
    }

    check.title = printable_title(image + kTitleOffset);
    check.version = image[kVersionOffset];
    check.complement = word_at(image, kComplementOffset);
    check.checksum = word_at(image, kChecksumOffset);
    check.sum = byte_sum(image);
    check.checksum_ok = check.checksum + check.complement == 0xFFFF && check.checksum == check.sum;
    if (check.version != 0 || !check.checksum_ok) check.warning = warning_line(check);
    return check;
}
