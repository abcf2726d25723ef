// Made-up renderer inputs of the catalogue's sizes, for tests and benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Deterministic noise from seed.
std::vector<uint8_t> scrambled_bytes(size_t count, uint32_t seed);

// Writes the TIS, GFX and PAL file of every tile-set job under the current
// folder, except files that exist already. Map words name only tiles inside
// their GFX file, so no file reads as short. With leave_out_unwritten, the two
// files no extraction job writes are left out, as a real run leaves them.
void write_render_inputs(uint32_t seed, bool leave_out_unwritten);
