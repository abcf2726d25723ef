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
    shown_ = 0;
}

SearchSpace::~SearchSpace() {
    std::copy(image_space_.begin(), image_space_.end(), ROM.bytes.begin() + offset_);
}

void SearchSpace::place(uint32_t at, const uint8_t* bytes, size_t count) {
    std::memcpy(ROM.bytes.data() + at, bytes, count);
}

void SearchSpace::show_output_at(uint32_t o) {
    uint8_t* out = GFX.bytes.data();
    const uint32_t size = static_cast<uint32_t>(target_.size());
    if (noisy_) {
        std::memset(out, 0, kOutputReach);
        std::memcpy(out, target_.data(), std::min(o, size));
        noisy_ = false;
    } else if (o > shown_) {
        std::memcpy(out + shown_, target_.data() + shown_, std::min(o, size) - shown_);
    } else if (o < shown_) {
        std::memset(out + o, 0, shown_ - o);
    }
    shown_ = o;
}

void SearchSpace::mend_output(uint32_t o) {
    const AccessWatch& watch = session_.watch();
    if (watch.write_end == 0) return;
    uint8_t* out = GFX.bytes.data();
    const uint32_t low = std::min(watch.write_low, o);
    const uint32_t end = std::min<uint32_t>(watch.write_end, kOutputReach);
    for (uint32_t at = low; at < end; ++at) {
        out[at] = at < o && at < target_.size() ? target_[at] : 0;
    }
}

void SearchSpace::show_noise(int which) {
    std::vector<uint8_t>& noise = noise_[which];
    if (noise.empty()) {
        noise.resize(kOutputReach);
        uint32_t s = 0x9E3779B9u * static_cast<uint32_t>(which + 1);
        for (uint8_t& byte : noise) {
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
            byte = static_cast<uint8_t>(s >> 3);
        }
    }
    if (!noisy_ || noise_shown_ != which) std::memcpy(GFX.bytes.data(), noise.data(), kOutputReach);
    noisy_ = true;
    noise_shown_ = which;
}

void SearchSpace::mend_noise() {
    const AccessWatch& watch = session_.watch();
    if (watch.write_end == 0 || noise_shown_ < 0) return;
    const uint32_t end = std::min<uint32_t>(watch.write_end, kOutputReach);
    const uint32_t low = std::min(watch.write_low, end);
    std::memcpy(GFX.bytes.data() + low, noise_[noise_shown_].data() + low, end - low);
}

bool SearchSpace::makes_target(uint64_t* steps) {
    GFX_PROCESSOR_RESET(static_cast<int32_t>(offset_));
    std::memcpy(exrammemory, start_.cells, sizeof start_.cells);
    forget_output();
    std::memset(GFX.bytes.data(), 0, kOutputReach);
    session_.watch().clear();
    const uint32_t size = static_cast<uint32_t>(target_.size());
    const StepsRun run = session_.run(static_cast<uint64_t>(kMaxRoutineSteps), size, true);
    if (steps != nullptr) *steps += run.steps;
    return run.end == StepsEnd::Returned && session_.watch().write_end <= size &&
           std::equal(target_.begin(), target_.end(), GFX.bytes.begin());
}
