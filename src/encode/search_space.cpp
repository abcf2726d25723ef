/*
 * Keeps a copy of the image's bytes in the space while trial streams overwrite ROM, and writes it
 * back at the end. It also proves a whole stream by running the routine from its entry and
 * comparing the output.
 */
#include "encode/search_space.h"

#include <algorithm>
#include <cstring>

#include "cpu/output_file.h"
#include "cpu/rom_image.h"
#include "cpu/state.h"
#include "extract/decompress_job.h"

SearchSpace::SearchSpace(RoutineSession& session, uint32_t offset, uint32_t space_end,
                         const std::vector<uint8_t>& target, const CpuSnapshot& start)
    : session_(session), offset_(offset), space_end_(space_end), target_(target), start_(start) {
    image_space_.assign(ROM.bytes.begin() + offset, ROM.bytes.begin() + space_end);
    GFX.bytes.assign(kOutputReach, 0);
}

SearchSpace::~SearchSpace() {
    std::copy(image_space_.begin(), image_space_.end(), ROM.bytes.begin() + offset_);
}

void SearchSpace::place(uint32_t at, const uint8_t* bytes, size_t count) {
    std::memcpy(ROM.bytes.data() + at, bytes, count);
}

bool SearchSpace::makes_target(uint64_t* steps) {
    GFX_PROCESSOR_RESET(static_cast<int32_t>(offset_));
    std::memcpy(exrammemory, start_.cells, sizeof start_.cells);
    // Output left by an earlier run could otherwise pass for bytes this run never made.
    std::memset(GFX.bytes.data(), 0, kOutputReach);
    session_.watch().clear();
    const uint32_t size = static_cast<uint32_t>(target_.size());
    const StepsRun run = session_.run(static_cast<uint64_t>(kMaxRoutineSteps), size, true);
    // Steps are added even when the run fails, so a caller can hold them against a budget.
    if (steps != nullptr) *steps += run.steps;
    return run.end == StepsEnd::Returned && session_.watch().write_end <= size &&
           std::equal(target_.begin(), target_.end(), GFX.bytes.begin());
}
