// A pixel painted in the game's colours, read back as the colour index of
// its sub-palette: by value, so that a sheet an editor saved as RGB or RGBA
// goes back as well as an indexed one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "insert/png_reader.h"
#include "render/formats.h"
#include "render/indexed_image.h"

// What the picture shows at pixel p equals what index r = sheet.pixels[p]
// shows: the same index, or any transparent pixel for a transparent entry,
// or in an RGBA picture the same colour, opaque. Inline: the forms ask it of
// every pixel of every sheet.
inline bool same_pixel(const PngPicture& picture, const IndexedImage& sheet, size_t p) {
    const uint8_t r = sheet.pixels[p];
    if (picture.indexed && picture.pixels[p] == r) return true;
    const bool clear = r < sheet.opacity.size() && sheet.opacity[r] == 0;
    if (picture.indexed) return clear && picture.transparent_index(picture.pixels[p]);
    const uint8_t* rgba = &picture.pixels[4 * p];
    if (clear) return rgba[3] == 0;
    const Colour& c = sheet.palette[r];
    return rgba[3] == 255 && Colour{rgba[0], rgba[1], rgba[2]} == c;
}

// The 128 colours a form shows its pixels in: an indexed picture's own
// palette (an edit of it is the palette's edit), the image's where the
// picture has no entry, and the image's for any other kind.
std::vector<Colour> shown_colours(const PngPicture& picture, const std::vector<uint8_t>& pal);

struct ColourPick {
    int index = -1;       // 0-15 in the sub-palette; -1 with problem set
    int twin = -1;        // a higher index of the same colour, passed over
    std::string problem;  // "is #F80000, not a colour of sub-palette 2 (nearest ...)"
};

// Pixel p of picture as a colour of sub-palette s of colours: transparent
// (an entry the picture makes clear, or alpha 0) is 0; an indexed pixel
// inside the sub-palette keeps its index; any other pixel is found by its
// value among colours 1-15, the lowest index where two are alike.
ColourPick pick_colour(const PngPicture& picture, size_t p, const std::vector<Colour>& colours,
                       int s);

// "#F80000".
std::string colour_text(Colour colour);
