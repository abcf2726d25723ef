// Where the cartridge's internal header lies (HiROM) and the checksum it
// carries: read when an image is checked, written when a new one is made.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint64_t kImageBytes = 4 * 1024 * 1024;
constexpr uint64_t kCopierHeaderBytes = 512;

// Counted after any copier header.
constexpr size_t kTitleOffset = 0xFFC0;
constexpr size_t kTitleBytes = 21;
constexpr size_t kVersionOffset = 0xFFDB;
constexpr size_t kComplementOffset = 0xFFDC;
constexpr size_t kChecksumOffset = 0xFFDE;

// The sum of the kImageBytes bytes at image, modulo 0x10000.
uint16_t image_byte_sum(const uint8_t* image);

// Makes the checksum and its complement those of the kImageBytes bytes at
// image. The four bytes of the pair always add up to 0x1FE, so the sum is
// taken with them set to FF FF 00 00. Returns the checksum.
uint16_t set_image_checksum(uint8_t* image);
