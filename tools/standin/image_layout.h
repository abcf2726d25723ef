// Where each piece of data lies in the image, and the check that no two
// pieces collide except where the extraction catalogue itself overlaps them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Region {
    std::string name;
    uint32_t offset;
    std::vector<uint8_t> bytes;
};

// Two regions that the catalogue makes share bytes: first ends where the
// shared span ends, second starts where it starts.
struct SharedSpan {
    uint32_t first;
    uint32_t second;
    size_t length;
};

// Empty when every region fits in image_size bytes and every overlap is one
// of shared, with equal bytes in both; otherwise what is wrong. Each shared
// span must occur, so a mistyped offset cannot pass unnoticed.
std::string check_layout(const std::vector<Region>& regions, const std::vector<SharedSpan>& shared,
                         size_t image_size);

void place_regions(std::vector<uint8_t>& image, const std::vector<Region>& regions);
