// The pixels painted on a level sheet, each taken back through its cell's
// map word to the pixel of the 8x8 tile that drew it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "insert/painted_tiles.h"
#include "insert/png_reader.h"
#include "insert/proposals.h"
#include "render/indexed_image.h"
#include "render/tile_set_inputs.h"

class PaintedLevelTiles {
   public:
    // sheet: the level sheet as render draws it from in (fitted), set: the
    // graphics set as the image gives it, colours: the 128 the picture shows.
    PaintedLevelTiles(const IndexedImage& sheet, const TileSetInputs& in,
                      const std::vector<uint8_t>& set, const PngPicture& picture,
                      std::vector<Colour> colours);

    // Takes pixel p of the picture, which differs from the sheet's, back to
    // its tile. Returns why it cannot go back ("" when taken), naming the
    // level tile, the cell and the pixel.
    std::string paint(size_t p);

    // The set as painted, its line saying how many level tiles show the
    // tiles changed, and a colour taken by the lower of two alike indices.
    FormRead proposal(const std::string& form) const;

   private:
    std::string place_text(size_t p) const;

    const IndexedImage& sheet_;
    const TileSetInputs& in_;
    const PngPicture& picture_;
    std::vector<Colour> colours_;
    PaintedTiles tiles_;
    std::string twin_note_;
};
