// The compressed sets re-encoded side by side: each search in a worker of
// base's process pool (a copy of this one, with the new image in ROM), as
// many at once as there are workers, each result sent back whole.
#pragma once

#include <string>
#include <vector>

#include "encode/set_encoder.h"

struct EncodedSet {
    SetEncoding encoding;
    double seconds = 0;  // how long its search took
    std::string lost;    // how its search ended without a result; empty when it has one
};

// One result per request, in order; on a terminal, a progress row while the
// searches run past a second. One search, or all on one core, run in this
// process.
std::vector<EncodedSet> encode_sets(const std::vector<SetRequest>& requests, int workers);
