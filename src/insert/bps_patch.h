// A BPS patch, the form in which ROM hacks are shared: it carries the
// CRC-32s of the source, the target and itself, so that an applier refuses
// the wrong source.
#pragma once

#include <cstdint>
#include <vector>

// The patch from source to target: runs of the source's bytes where the two
// agree (SourceRead) and the target's own bytes where they do not
// (TargetRead). A stretch shorter than a few bytes of agreement between two
// changes goes in as target bytes, which is shorter than a new action.
std::vector<uint8_t> make_bps_patch(const std::vector<uint8_t>& source,
                                    const std::vector<uint8_t>& target);
