// The 8x8 pictures of the stand-in graphics, drawn as colour indices. The
// expected renders are made from these, never from the planar bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Colour indices 0-15, row by row from the top (index 8 * y + x).
using Picture = std::array<uint8_t, 64>;

// count pictures for one graphics set; seed picks the set's own look.
std::vector<Picture> draw_pictures(uint64_t seed, size_t count);

// The 4-bit planar form of the pictures, cut to length bytes.
std::vector<uint8_t> to_planar(const std::vector<Picture>& pictures, size_t length);
