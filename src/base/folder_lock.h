// One writer per folder: an exclusive flock on the folder itself, the lock
// an extraction takes on its output folder (app/output_root), so that an
// extraction and the way back, or two of either, never interleave.
#pragma once

#include <string>

// Locks folder without waiting. Returns 0 once the lock is held (to the end
// of the process, however it ends), EWOULDBLOCK when another process holds
// it, or the errno of the step that failed. A folder this process already
// locked through this function is locked again at no cost.
int lock_folder(const std::string& folder);
