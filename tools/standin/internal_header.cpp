#include "internal_header.h"

#include <cstring>

std::vector<uint8_t> header_bytes() {
    std::vector<uint8_t> header(32, 0);
    std::memset(header.data(), ' ', 21);
    std::memcpy(header.data(), kStandinTitle, sizeof kStandinTitle - 1);
    header[0x15] = 0x31;  // HiROM, fast
    header[0x16] = 0x02;  // ROM and battery-backed RAM
    header[0x17] = 0x0C;  // 4 MiB
    header[0x18] = 0x01;  // 2 KiB of RAM
    header[0x19] = 0x01;  // North America
    header[0x1A] = 0x33;  // licensee in the extended header
    header[0x1B] = 0x00;  // version 1.0
    // Complement 0xFFFF and checksum 0x0000 for now: their bytes add up to
    // 0x1FE, as those of every pair that holds do.
    header[0x1C] = 0xFF;
    header[0x1D] = 0xFF;
    header[0x1E] = 0x00;
    header[0x1F] = 0x00;
    return header;
}

void seal_checksum(std::vector<uint8_t>& image) {
    uint32_t sum = 0;
    for (uint8_t byte : image) sum += byte;
    const uint16_t checksum = static_cast<uint16_t>(sum);
    const uint16_t complement = static_cast<uint16_t>(~checksum);
    image[kHeaderOffset + 0x1C] = static_cast<uint8_t>(complement);
    image[kHeaderOffset + 0x1D] = static_cast<uint8_t>(complement >> 8);
    image[kHeaderOffset + 0x1E] = static_cast<uint8_t>(checksum);
    image[kHeaderOffset + 0x1F] = static_cast<uint8_t>(checksum >> 8);
}
