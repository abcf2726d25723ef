// The original stream as the routine reads it: where each token starts
// (the routine at its loop head), with the output made and the stream read
// so far, and the state to go on from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cpu/snapshot.h"
#include "encode/search_space.h"

struct TokenStart {
    uint32_t output;  // output bytes made before the token
    uint32_t cursor;  // image offset of the first stream byte not yet read
    CpuSnapshot state;
    // Earlier output the token starting here loads, low to high (empty when
    // low > high): a join after an edit must not copy changed bytes.
    uint32_t copies_low = UINT32_MAX;
    uint32_t copies_high = 0;
};

struct StreamTrace {
    std::vector<TokenStart> starts;  // in stream order; the first is the loop's first pass
    uint32_t stream_end = 0;         // one past the last byte of the stream
    std::vector<uint8_t> output;     // what it decompresses to
    std::string problem;             // why the original cannot be followed
};

// One past the last byte of the stream at offset, from the image offsets a
// run of the routine read: the first byte from there on that it never read.
uint32_t stream_end_from_reads(const std::vector<uint32_t>& reads, uint32_t offset);

// The stream at `offset`: the bytes the routine reads from there on, up to
// the first it never reads. Reads elsewhere (a table far away) belong to the
// routine. start holds the cells the job starts with.
uint32_t find_stream_end(RoutineSession& session, uint32_t offset, const int32_t* start_cells,
                         uint32_t output_size);

// Follows the image's stream, which ends at stream_end, token by token.
StreamTrace trace_stream(SearchSpace& space, uint32_t stream_end);
