// The sheets read back: a level sheet gives its set's palette, an 8x8 tile
// sheet its graphics set's tiles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "insert/proposals.h"
#include "insert/resources.h"
#include "render/tileset_catalogue.h"

// The level sheet of job, drawn from the image's gfx, pal and tis as the
// renderer draws it, against png: its pixels must be the same (they do not
// go back), and its palette's first 128 entries are the palette's colours.
FormRead level_sheet_form(const RenderJob& job, const Resource& gfx, const Resource& pal,
                          const Resource& tis, const std::string& form,
                          const std::vector<uint8_t>& png);

// The tile sheet of a graphics set against png: every whole tile, from the
// indices of an indexed image or the greys of any other; a compressed set's
// as a raw one's.
FormRead tile_sheet_form(const Resource& graphics, const std::string& form,
                         const std::vector<uint8_t>& png);
