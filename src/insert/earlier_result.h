// What stands where the new image and its patch go: nothing, an earlier
// result of --insert from the same image (which a new one may replace), or
// a file of the user's (which it never does).
#pragma once

#include <cstdint>
#include <string>

// The line that refuses to replace what is at new_image or patch, or empty
// when each is absent or is an earlier result of --insert from the image
// whose CRC-32 without a copier header is source_crc32: the patch's source
// CRC-32 is that image's, and the image there (past any copier header)
// is the patch's target. Reads at most a patch's and an image's worth.
std::string earlier_result_problem(const std::string& new_image, const std::string& patch,
                                   uint32_t source_crc32);

struct TornPair {
    std::string line;     // what was found and done; empty when nothing was left
    bool failed = false;  // the leftovers could not be put right
};

// Puts right what a run killed while it wrote the pair left at new_image
// and patch (base/file_pair's leftovers): the newer pair finished where
// its patch makes its image, the earlier one put back otherwise, the
// leftovers removed, and says which pair is there now. The caller holds the
// folder's lock.
TornPair repair_torn_pair(const std::string& new_image, const std::string& patch,
                          uint32_t source_crc32);
