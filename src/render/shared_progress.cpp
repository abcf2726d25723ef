/*
 * Keeps one progress slot per job in an anonymous shared mapping, or in local_ when mmap fails; a
 * null slots_ marks the second case.
 */
#include "render/shared_progress.h"

#include <sys/mman.h>

#include <new>

SharedProgress::SharedProgress(size_t jobs) : count_(jobs) {
    void* memory =
        ::mmap(nullptr, bytes(), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        local_ = std::vector<TileSetProgress>(jobs);
        return;
    }
    slots_ = static_cast<TileSetProgress*>(memory);
    // The mapping is raw memory, so slots are constructed and destroyed by hand.
    for (size_t i = 0; i < count_; ++i) new (&slots_[i]) TileSetProgress();
}

SharedProgress::~SharedProgress() {
    if (slots_ == nullptr) return;
    for (size_t i = 0; i < count_; ++i) slots_[i].~TileSetProgress();
    ::munmap(slots_, bytes());
}
