// Two files that are one result (a new image and the patch that makes it):
// after any failure or stop signal either both are the new ones or both are
// as they were before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class PairEnd {
    Written,    // both new, and their folder on the disk
    Unflushed,  // both new, but their folder could not be flushed
    AsBefore,   // both as they were before the call
    Mixed,      // a failure, and putting back what was there failed too
};

struct PairWrite {
    PairEnd end = PairEnd::Written;
    int error = 0;       // the errno of the step that failed
    std::string failed;  // the path it failed at
};

// The names the pair's parts and the files they replace are kept under
// while it is written, in the folder of the pair. Hidden, short (within any
// name limit) and gfxrip's own: a file of that name is a dead writer's, as
// the caller holds the folder's lock.
inline constexpr char kPairPartNames[2][24] = {".gfxrip-pair-1.part", ".gfxrip-pair-2.part"};
inline constexpr char kPairBackupNames[2][24] = {".gfxrip-pair-1.old", ".gfxrip-pair-2.old"};

// Writes first and second, two paths in one folder: both as parts, each
// flushed, then the files there kept under a second name (a hard link),
// first renamed into place and then second, the folder flushed, and the
// kept files removed. On a failure the files there are put back. The stop
// signals are held while the names change, so that a signal finds the pair
// whole, old or new. The caller holds the folder's lock.
PairWrite write_file_pair(const std::string& first, const std::vector<uint8_t>& first_bytes,
                          const std::string& second, const std::vector<uint8_t>& second_bytes);

// Removes a pair's parts being written at this moment, if any, and puts
// back what it replaced. Safe to call from a signal handler.
void undo_file_pair();
