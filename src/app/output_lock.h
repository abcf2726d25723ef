// One run per output folder: a run holds an exclusive lock on the folder
// itself while it writes there. The system drops the lock when the process
// ends, however it ends, so a killed run leaves none behind.
#pragma once

// Locks the current folder without waiting. Returns 0 once the lock is
// held (to the end of the process), EWOULDBLOCK when another process holds
// it, or the errno of the step that failed. Writes nothing in the folder.
int lock_output_folder();
