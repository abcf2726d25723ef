// The files a run's record names, and the CRC-32 of each as the run left
// it: what a later run compares with the folder to find a user's edits.
#pragma once

#include <string>
#include <vector>

#include "app/manifest.h"

// Every file the manifest names as written by this run, in its order: the
// extracted files, the level sheets and their tilesets, the tile sheets,
// the palettes' forms and the maps. A tile set's images are named by their
// folder only; no editor's work goes back through them.
std::vector<std::string> recorded_files(const Manifest& manifest);

// The CRC-32s for the record: those the jobs give for their files, the
// rest read back from the disk (a file that cannot be read is left out),
// and the entries of earlier, an earlier run's CRC-32s, of files this run
// did not write but which are still there, so that an edit of one is still
// found by the next run.
Manifest recorded_crc32s(const Manifest& manifest, const Manifest& earlier);

// A path a run could have written: relative, with no ".." part. A record
// naming any other was not written by a run, and nothing of it is read.
bool path_inside_folder(const std::string& path);

// The CRC-32 of the file at path as crc32_text gives it, or "" when it is
// not a regular file that can be read whole.
std::string file_crc32(const std::string& path);
