// A job's result on its way from a worker process to the parent: its bytes
// (the caller's own encoding) in a frame that says its length and its job.
#pragma once

#include <cstdint>
#include <string>

// What a worker sends when a job is done: the length of what follows (4
// bytes), the job's number (4 bytes), the result's bytes.
std::string result_frame(int32_t job, const std::string& result);

enum class FrameRead {
    Incomplete,  // a frame so far, whose rest is still to come
    Whole,       // one frame, and nothing after it
    Bad,         // what no worker sends: a length out of bounds, or bytes
                 // after the frame
};

// Reads the bytes a worker has sent since its last frame, which may arrive
// in pieces of any size. When Whole, job and result hold the frame's.
FrameRead read_result_frame(const std::string& received, int32_t& job, std::string& result);
