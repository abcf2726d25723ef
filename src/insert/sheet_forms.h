// The sheets read back: a level sheet gives its set's palette and the
// pixels painted on its level tiles, an 8x8 tile sheet its graphics set's
// tiles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "insert/proposals.h"
#include "insert/resources.h"
#include "render/tile_set_catalogue.h"

// A level sheet read back: one form of two resources.
struct LevelSheetRead {
    FormRead palette;   // its palette's first 128 entries (an indexed sheet's)
    FormRead graphics;  // its painted pixels, back in the set's 8x8 tiles
    std::string problem;
    // Each further cell whose pixels cannot go back, after problem's, up to
    // a bound, then how many more.
    std::vector<std::string> more_problems;
};

// The level sheet of job, drawn from the image's gfx, pal and tis as the
// renderer draws it, against png. A pixel painted otherwise goes back to the
// pixel of the 8x8 tile its cell's map word draws it from, un-flipped, as
// the colour of the cell's sub-palette it shows (transparent is colour 0).
// Refused, naming the level tile, the cell and the pixel: a colour the
// sub-palette does not hold, one tile's pixel painted otherwise in two cells,
// and a changed pixel of a filler cell or of a tile past the set's last;
// each cell with such a pixel is named, by its first.
LevelSheetRead level_sheet_form(const RenderJob& job, const Resource& gfx, const Resource& pal,
                                const Resource& tis, const std::string& form,
                                const std::vector<uint8_t>& png);

// The tile sheet of a graphics set against png: every whole tile, from the
// indices of an indexed image or the greys of any other; a compressed set's
// as a raw one's. It carries the pixels it changed.
FormRead tile_sheet_form(const Resource& graphics, const std::string& form,
                         const std::vector<uint8_t>& png);
