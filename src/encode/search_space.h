// The ground a search runs on: the image in ROM, whose stream bytes it
// overwrites while it proves a stream, and the image's own bytes of the
// space, put back when it is done.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "cpu/snapshot.h"
#include "encode/routine_steps.h"

class SearchSpace {
   public:
    // offset: where the routine starts reading; space_end: one past the
    // last byte a new stream may take. The image's bytes there are kept and
    // put back by the destructor.
    SearchSpace(RoutineSession& session, uint32_t offset, uint32_t space_end,
                const std::vector<uint8_t>& target, const CpuSnapshot& start);
    ~SearchSpace();
    SearchSpace(const SearchSpace&) = delete;
    SearchSpace& operator=(const SearchSpace&) = delete;

    RoutineSession& session() { return session_; }
    uint32_t offset() const { return offset_; }
    uint32_t space_end() const { return space_end_; }
    const std::vector<uint8_t>& target() const { return target_; }
    // The image's own bytes of the space, as they were before the search.
    const std::vector<uint8_t>& image_space() const { return image_space_; }
    const CpuSnapshot& start() const { return start_; }

    // Writes bytes into the image at `at` (inside the space).
    void place(uint32_t at, const uint8_t* bytes, size_t count);
    // Runs the whole routine from its start on the image as it now is, and
    // says whether it returned having made exactly the target.
    bool makes_target(uint64_t* steps = nullptr);

   private:
    RoutineSession& session_;
    uint32_t offset_;
    uint32_t space_end_;
    const std::vector<uint8_t>& target_;
    CpuSnapshot start_;
    std::vector<uint8_t> image_space_;
};

// Output positions the routine can reach: X is 16 bits, and a 16-bit store
// at the last one spills one byte over.
constexpr uint32_t kOutputReach = 0x10000 + 2;
