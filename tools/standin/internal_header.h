// The cartridge's own header (HiROM: 32 bytes at 0xFFC0), so that the image
// passes the same checks a good dump of version 1.0 passes.
#pragma once

#include <cstdint>
#include <vector>

constexpr uint32_t kHeaderOffset = 0xFFC0;
constexpr char kStandinTitle[] = "GFXRIP STAND-IN";

// Title padded with blanks to 21 bytes, HiROM fast map mode, 4 MiB, version 0,
// and a checksum pair that sums like any finished pair (0xFFFF + 0x0000), so
// the image's byte sum does not change when the real pair goes in.
std::vector<uint8_t> header_bytes();

// Sets the checksum and its complement from every byte of the finished image.
void seal_checksum(std::vector<uint8_t>& image);
