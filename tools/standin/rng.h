// A small seeded generator (splitmix64): the image must come out the same on
// every build, so nothing here depends on the platform's std distributions.
#pragma once

#include <cstdint>

struct Rng {
    uint64_t state;
};

inline uint64_t next_u64(Rng& rng) {
    uint64_t z = (rng.state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A value in [0, bound); bound must not be 0.
inline uint32_t next_below(Rng& rng, uint32_t bound) {
    return static_cast<uint32_t>(next_u64(rng) % bound);
}

inline uint8_t next_byte(Rng& rng) {
    return static_cast<uint8_t>(next_u64(rng) >> 56);
}
