// A map's tileset image read back: the graphics set drawn once in each of
// the tile set's eight sub-palettes, each a band of the image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "insert/proposals.h"
#include "insert/resources.h"
#include "render/tile_set_catalogue.h"

// The coloured tile sheet of job's map (render's make_coloured_tile_sheet from
// the image's gfx, pal and tis) against png. A pixel painted otherwise in
// band b goes back to the same pixel of the same tile, as the colour of
// sub-palette b it shows. Refused, naming the tile, its band and the pixel:
// a colour band b does not hold, a tile's pixel painted otherwise in two
// bands, a changed pixel of a tile past the set's last, and an edit of the
// image's palette (the palette's own files carry the colours).
FormRead coloured_tile_sheet_form(const RenderJob& job, const Resource& gfx, const Resource& pal,
                                  const Resource& tis, const std::string& form,
                                  const std::vector<uint8_t>& png);
