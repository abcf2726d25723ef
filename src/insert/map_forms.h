// A tile set's Tiled map read back into the map words of its TIS file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "insert/proposals.h"
#include "insert/resources.h"
#include "render/tile_set_catalogue.h"

// The .tmx of job, as Tiled saves it (layers in CSV, base64, zlib or gzip
// base64, or XML), against the words tis gives and the set gfx gives: each
// level tile's cells back into words (tile, sub-palette, flips, priority).
// Refused, naming the level tile and cell: a cell in both layers or in
// neither, a rotation, a tile from outside the set; and a map whose size or
// layers changed.
FormRead tiled_map_form(const RenderJob& job, const Resource& tis, const Resource& gfx,
                        const std::string& form, const std::vector<uint8_t>& tmx);
