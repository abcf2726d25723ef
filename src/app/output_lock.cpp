#include "app/output_lock.h"

#include "base/folder_lock.h"

int lock_output_folder() {
    // The render workers share the lock; they end with the run.
    return lock_folder(".");
}
