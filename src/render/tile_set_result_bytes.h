// A tile-set job's result as bytes, for its trip from a worker process to
// the parent (base/process_pool frames it): field by field, a new field is
// one line in each of encode and decode.
#pragma once

#include <cstdint>
#include <string>

#include "render/tile_renderer.h"

std::string encode_tile_set_result(const TileSetResult& result);

// False when bytes are not exactly one encoded result; result is then
// partly filled and must not be used.
bool decode_tile_set_result(const std::string& bytes, TileSetResult& result);
