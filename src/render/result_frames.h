// A job's result on its way from a worker process to the parent: the
// result as bytes, field by field (a new field is one line in each of
// encode and decode), in a frame that says its length and its job.
#pragma once

#include <cstdint>
#include <string>

#include "render/tile_renderer.h"

std::string encode_tile_set_result(const TileSetResult& result);

// False when bytes are not exactly one encoded result; result is then
// partly filled and must not be used.
bool decode_tile_set_result(const std::string& bytes, TileSetResult& result);

// What a worker sends when a job is done: the length of what follows (4
// bytes), the job's number (4 bytes), its encoded result.
std::string result_frame(int32_t job, const TileSetResult& result);

enum class FrameRead {
    Incomplete,  // a frame so far, whose rest is still to come
    Whole,       // one frame, and nothing after it
    Bad,         // what no worker sends: a length out of bounds, bytes after
                 // the frame, or a result that does not decode
};

// Reads the bytes a worker has sent since its last frame, which may arrive
// in pieces of any size. When Whole, job and result hold the frame's.
FrameRead read_result_frame(const std::string& received, int32_t& job, TileSetResult& result);
