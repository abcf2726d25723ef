// The ground a search runs on: the image in ROM, whose stream bytes it
// overwrites while it tries them, and the output in GFX, kept as the
// routine would see it at a given output position (the target before it,
// zeros after it), mended after every trial.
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
    // The output as the routine sees it at position o: the target before,
    // zeros from o on.
    void show_output_at(uint32_t o);
    // Puts back what the last trial stored, as show_output_at(o) left it.
    void mend_output(uint32_t o);
    // One of three fixed noises in the whole output, for learning what a
    // token copies; mend_noise puts back what a trial stored, and the next
    // show_output_at rebuilds the target.
    void show_noise(int which);
    // The buffer is about to be used otherwise (a whole run): the next view
    // is rebuilt whole.
    void forget_output() {
        noisy_ = true;
        noise_shown_ = -1;
    }
    void mend_noise();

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
    uint32_t shown_ = 0;  // output position the buffer stands for
    bool noisy_ = false;  // the buffer holds noise (or anything but a target view)
    int noise_shown_ = -1;
    std::vector<uint8_t> noise_[3];
};

// Output positions the routine can reach: X is 16 bits, and a 16-bit store
// at the last one spills one byte over.
constexpr uint32_t kOutputReach = 0x10000 + 2;
