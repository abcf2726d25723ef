/*
 * Makes a palette of colour words from a seed and turns it into bytes. Results depend on the order
 * of the random draws, so an added or moved draw changes the colours that follow.
 */
#include "palettes.h"

#include <cstddef>

#include "rng.h"

namespace {

struct Rgb5 {
    int r, g, b;
};

uint16_t word_of(Rgb5 c) {
    return static_cast<uint16_t>(c.r | c.g << 5 | c.b << 10);
}

Rgb5 random_hue(Rng& rng) {
    // Braces evaluate left to right, so red, green and blue are drawn in a fixed order.
    return {static_cast<int>(next_below(rng, 32)), static_cast<int>(next_below(rng, 32)),
            static_cast<int>(next_below(rng, 32))};
}

}  // namespace

Colours choose_colours(uint64_t seed) {
    Rng rng{seed};
    Colours colours{};
    for (int p = 0; p < 8; p++) {
        Rgb5 from = random_hue(rng);
        Rgb5 to = random_hue(rng);
        colours[static_cast<size_t>(16 * p)] = word_of({from.r / 4, from.g / 4, from.b / 4});
        for (int i = 1; i < 16; i++) {
            // Entry 15 reaches the second hue exactly: red from 4 to 19 gives 4 + 15 * 5 / 15 = 9
            // at i = 5.
            Rgb5 c{from.r + (to.r - from.r) * i / 15, from.g + (to.g - from.g) * i / 15,
                   from.b + (to.b - from.b) * i / 15};
            colours[static_cast<size_t>(16 * p + i)] = word_of(c);
        }
    }
    for (auto& word : colours)
        if (next_below(rng, 5) == 0) word = static_cast<uint16_t>(word | 0x8000);
    return colours;
}

std::vector<uint8_t> to_pal_bytes(const Colours& colours) {
    std::vector<uint8_t> bytes;
    bytes.reserve(256);
    for (uint16_t word : colours) {
        bytes.push_back(static_cast<uint8_t>(word & 0xFF));
        bytes.push_back(static_cast<uint8_t>(word >> 8));
    }
    return bytes;
}
