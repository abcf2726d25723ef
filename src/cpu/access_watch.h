// What the running routine touches, for a caller that searches for streams
// by running it: every image byte its data reads took, every output
// position it loaded, and the span of the output it stored into. Null
// during extraction, which then pays one test a data access.
#pragma once

#include <cstdint>
#include <vector>

struct AccessWatch {
    std::vector<uint32_t> data_reads;    // image offsets, one a byte read
    std::vector<uint32_t> output_reads;  // output positions loaded through X
    uint32_t write_low = UINT32_MAX;     // lowest output position stored
    uint32_t write_end = 0;              // one past the highest

    void clear() {
        data_reads.clear();
        output_reads.clear();
        write_low = UINT32_MAX;
        write_end = 0;
    }
};

extern AccessWatch* access_watch;
