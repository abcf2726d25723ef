#include "base/result_frames.h"

#include <cstring>

namespace {

// A result is far smaller (a compressed set's stream is at most a bank);
// anything bigger is a worker gone wrong.
constexpr uint32_t kMaxFrame = 1u << 20;

}  // namespace

// Numbers in the host's order: both ends are the same program on the same
// machine.
std::string result_frame(int32_t job, const std::string& result) {
    const uint32_t size = static_cast<uint32_t>(sizeof job + result.size());
    std::string frame(reinterpret_cast<const char*>(&size), sizeof size);
    frame.append(reinterpret_cast<const char*>(&job), sizeof job);
    return frame + result;
}

FrameRead read_result_frame(const std::string& received, int32_t& job, std::string& result) {
    uint32_t size = 0;
    if (received.size() < sizeof size) return FrameRead::Incomplete;
    std::memcpy(&size, received.data(), sizeof size);
    if (size < sizeof job || size > kMaxFrame) return FrameRead::Bad;
    // A worker sends one frame a job, and then waits for its next job.
    if (received.size() < sizeof size + size) return FrameRead::Incomplete;
    if (received.size() > sizeof size + size) return FrameRead::Bad;
    std::memcpy(&job, received.data() + sizeof size, sizeof job);
    result = received.substr(sizeof size + sizeof job);
    return FrameRead::Whole;
}
