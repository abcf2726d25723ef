// Colour words of the stand-in palettes: 8 sub-palettes of 16 words each.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

using Colours = std::array<uint16_t, 128>;

// One palette: per sub-palette a dark colour 0 and a ramp between two hues.
// Some words carry bit 15, which renders as if it were clear.
Colours choose_colours(uint64_t seed);

// The 256 bytes of a PAL file, each word low byte first.
std::vector<uint8_t> to_pal_bytes(const Colours& colours);
