// A compressed set put back: a stream the image's own routine turns into the
// edited set, found by running the routine and proved by running it whole.
// It knows no format: what the tokens do it learns from the routine, on the
// image's own stream.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct SetRequest {
    uint32_t offset = 0;               // where the routine starts reading the set
    std::vector<uint8_t> target;       // what the set must decompress to
    std::vector<int32_t> start_cells;  // the direct-page cells the job starts with (256)
    uint32_t extra_space = 0;          // free bytes after the stream it may take
    // Image ranges [first, end) that other resources hold: their bytes stay.
    std::vector<std::pair<uint32_t, uint32_t>> pinned;
    bool from_start = false;  // re-encode the whole set, fitting or not
    // Instructions the searches may run in all; past them what was found
    // stands, or there is no stream.
    uint64_t step_budget = UINT64_MAX;
};

struct SetEncoding {
    std::vector<uint8_t> stream;  // the bytes for the image from the offset on
    uint32_t original_size = 0;   // the image's own stream
    uint32_t space = 0;           // bytes the new stream may take
    uint32_t needed = 0;          // the fewest bytes a stream was found in
    std::string way;              // how it was made
    std::string problem;          // why there is no stream; empty when there is
    bool pinned_in_way = false;   // the bytes other resources hold stood in the way
    uint64_t steps = 0;           // instructions the search ran
};

// Searches a stream for request.target. The image is ROM, and comes back
// unchanged; the caller writes the stream at the offset.
SetEncoding encode_set(const SetRequest& request);
