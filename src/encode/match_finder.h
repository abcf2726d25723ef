// Earlier places of the target that repeat the bytes at a position, for
// tokens that copy earlier output: closest first, each repeating further
// than every closer one, with how far the repeat goes when copied byte by
// byte (so a place may overlap the bytes it makes).
#pragma once

#include <cstdint>
#include <vector>

struct Repeat {
    uint32_t from;
    uint32_t length;
};

class MatchFinder {
   public:
    explicit MatchFinder(const std::vector<uint8_t>& target);
    // The earlier places repeating target[at...], the two bytes just before
    // it looked at first.
    const std::vector<Repeat>& repeats_at(uint32_t at);

   private:
    uint32_t key(uint32_t at) const;
    void index_up_to(uint32_t at);

    const std::vector<uint8_t>& target_;
    std::vector<uint32_t> head_;
    std::vector<uint32_t> previous_;
    uint32_t indexed_ = 0;
    uint32_t cached_at_ = UINT32_MAX;
    std::vector<Repeat> repeats_;
};
