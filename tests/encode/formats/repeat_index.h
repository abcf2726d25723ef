// Earlier places where the bytes at a position repeat, for the test
// formats' greedy compressors: hash chains over three-byte keys, walked to
// a bounded depth.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct FormatRepeat {
    size_t length = 0;
    size_t distance = 0;  // back from the position; 0 when none was found
};

class RepeatIndex {
   public:
    explicit RepeatIndex(const std::vector<uint8_t>& raw);

    // The longest repeat of the bytes at position that starts from 1 to
    // max_distance bytes back and is at most max_length long (it may run
    // on into the bytes it makes); the nearest of equal length. Positions
    // must be asked in order, never going back.
    FormatRepeat longest(size_t position, size_t max_distance, size_t max_length);

   private:
    const std::vector<uint8_t>& raw_;
    std::vector<size_t> head_;
    std::vector<size_t> previous_;
    size_t indexed_ = 0;
};
