#include "base/cartridge_header.h"

#include <cstring>

// Eight bytes to a load: the fuzzer checks an image on every input, under
// sanitizers that check every load. Each 32-bit half of lanes gathers four
// bytes a step, at most 1,020, which over the 524,288 steps of an image
// stays well below 2^32.
uint16_t image_byte_sum(const uint8_t* image) {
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

uint16_t set_image_checksum(uint8_t* image) {
    const uint8_t placeholder[4] = {0xFF, 0xFF, 0x00, 0x00};
    std::memcpy(image + kComplementOffset, placeholder, sizeof placeholder);
    const uint16_t sum = image_byte_sum(image);
    const uint16_t complement = sum ^ 0xFFFF;
    image[kComplementOffset] = static_cast<uint8_t>(complement & 0xFF);
    image[kComplementOffset + 1] = static_cast<uint8_t>(complement >> 8);
    image[kChecksumOffset] = static_cast<uint8_t>(sum & 0xFF);
    image[kChecksumOffset + 1] = static_cast<uint8_t>(sum >> 8);
    return sum;
}
