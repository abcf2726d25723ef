// What an earlier run left in the output folder, looked at before this run
// writes anything there: a file the user changed since that run (an edited
// sheet, palette, map or extracted file) would be replaced by this run's,
// and the edit lost.
#pragma once

#include <string>
#include <vector>

#include "app/manifest.h"

struct EarlierRun {
    // The lines that stop the run, the last one saying how to go on; empty
    // when it may go on.
    std::vector<std::string> stop;
    // The earlier record's CRC-32s by path (an object), null when there is
    // none: the files this run does not write keep theirs.
    Manifest crc32s;
};

// Compares the current folder, the output root this run has locked, with
// the record an earlier run left there. The run stops when a file the record
// names has changed since, or when the folder holds files a run writes but
// no record that can be read; unless overwrite_edits, when it only reads the
// record. output_dir is the folder as given ("" for the current one).
EarlierRun check_earlier_run(const std::string& output_dir, bool overwrite_edits);
