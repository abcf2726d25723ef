// A tile-set job's result as bytes, so that a worker process can hand it to
// the parent. Every field goes through this one pair of functions: a new
// field is one line in each.
#pragma once

#include <string>

#include "render/tile_renderer.h"

std::string encode_tileset_result(const TileSetResult& result);

// False when bytes are not exactly one encoded result; result is then
// partly filled and must not be used.
bool decode_tileset_result(const std::string& bytes, TileSetResult& result);
