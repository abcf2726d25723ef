// A BPS patch, the form in which ROM hacks are shared: it carries the
// CRC-32s of the source, the target and itself, so that an applier refuses
// the wrong source.
#pragma once

#include <cstdint>
#include <vector>

// The patch from source to target, as a patcher a ROM hacker picks would
// make it: at each place, whichever action saves most over the target's own
// bytes (TargetRead): the source's bytes where the two agree (SourceRead),
// or a copy of a stretch found anywhere in the source (SourceCopy) or
// earlier in the target (TargetCopy) by sorting their suffixes, so that a
// stream's tail that moved by a few bytes travels as one copy.
std::vector<uint8_t> make_bps_patch(const std::vector<uint8_t>& source,
                                    const std::vector<uint8_t>& target);
