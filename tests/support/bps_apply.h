// A BPS applier written from the format's description alone, so that a
// patch gfxrip writes is checked by something other than its writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BpsApplied {
    std::vector<uint8_t> target;
    std::string problem;  // empty when the patch applied and every CRC-32 held
};

BpsApplied apply_bps(const std::vector<uint8_t>& source, const std::vector<uint8_t>& patch);
