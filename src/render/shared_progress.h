// Each job's TileSetProgress in memory the worker processes share with the
// parent, mapped before any of them is forked: what a worker wrote before
// it died is read there, without a call to the system per image.
#pragma once

#include <cstddef>
#include <vector>

#include "render/tile_renderer.h"

class SharedProgress {
   public:
    // One slot per job. Without the mapping the slots are private to this
    // process, and shared() says so.
    explicit SharedProgress(size_t jobs);
    ~SharedProgress();
    SharedProgress(const SharedProgress&) = delete;
    SharedProgress& operator=(const SharedProgress&) = delete;

    bool shared() const { return slots_ != nullptr; }
    TileSetProgress& operator[](size_t job) {
        return slots_ != nullptr ? slots_[job] : local_[job];
    }

   private:
    size_t bytes() const { return count_ * sizeof(TileSetProgress); }

    size_t count_;
    TileSetProgress* slots_ = nullptr;
    std::vector<TileSetProgress> local_;
};
