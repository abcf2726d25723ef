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

// Names the pair this run is to write, before the work that makes it, so
// that a signal handler can say which pair stands there.
void expect_file_pair(const std::string& first, const std::string& second);

enum class PairInPlace {
    NotExpected,  // this run writes no pair
    None,         // neither file is there
    Earlier,      // both files are those that were there before the run
    New,          // both are the run's new ones
};

// Which pair stands at the names expect_file_pair gave, once any pair in
// the middle of its writing is undone (undo_file_pair). Safe to call from a
// signal handler.
PairInPlace pair_in_place();

// What a writer that died (killed outright, or the power lost) may have
// left beside first and second: its parts, and the files it replaced under
// the names it kept them by.
struct PairLeftovers {
    std::string part[2];
    std::string backup[2];
    bool part_there[2] = {false, false};
    bool backup_there[2] = {false, false};
    bool any() const {
        return part_there[0] || part_there[1] || backup_there[0] || backup_there[1];
    }
};

PairLeftovers pair_leftovers(const std::string& first, const std::string& second);

// Ends a pair the dead writer left: finished, each part renamed into place
// and the kept files removed; or undone, each kept file put back and the
// parts removed. The folder is flushed. Returns 0 or the errno of the step
// that failed, with failed (if given) its path. The caller holds the
// folder's lock.
int finish_torn_pair(const PairLeftovers& left, const std::string& first, const std::string& second,
                     std::string* failed = nullptr);
int undo_torn_pair(const PairLeftovers& left, const std::string& first, const std::string& second,
                   std::string* failed = nullptr);
