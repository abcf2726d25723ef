// The compressed sets re-encoded side by side: each search in a process of
// its own (a copy of this one, with the new image in ROM), as many at once
// as there are cores, each result sent back whole through a pipe.
#pragma once

#include <string>
#include <vector>

#include "encode/set_encoder.h"

struct EncodedSet {
    SetEncoding encoding;
    double seconds = 0;  // how long its search took
};

// One result per request, in order; on a terminal, a progress row while the
// searches run past a second.
std::vector<EncodedSet> encode_sets(const std::vector<SetRequest>& requests, int workers);
