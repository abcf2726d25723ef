/*
 * Finds which colour of a sub-palette a painted pixel stands for. The 128 colours are settled
 * first, from the picture's palette or the image's, and each pixel is then matched against the 16
 * of its sub-palette. A pixel without a match gets a problem text naming the nearest colour.
 */
#include "insert/sub_palette_pick.h"

#include "base/number_text.h"

// The image's bytes are read only for entries the picture lacks; entry 127 needs bytes 254 and 255
// of pal.
std::vector<Colour> shown_colours(const PngPicture& picture, const std::vector<uint8_t>& pal) {
    std::vector<Colour> colours(kPaletteColours);
    for (int k = 0; k < kPaletteColours; ++k) {
        const bool own = picture.indexed && static_cast<size_t>(k) < picture.palette.size();
        colours[k] = own ? picture.palette[k] : palette_colour(pal.data(), k);
    }
    return colours;
}

std::string colour_text(Colour colour) {
    return "#" + hex_digits(colour.red, 2) + hex_digits(colour.green, 2) +
           hex_digits(colour.blue, 2);
}

namespace {

// The squared distance is enough, as distances are only compared with each other. The channels
// widen to int, so a difference may be negative and the sum, at most 195075, fits.
int distance(Colour a, Colour b) {
    const int red = a.red - b.red;
    const int green = a.green - b.green;
    const int blue = a.blue - b.blue;
    return red * red + green * green + blue * blue;
}

}  // namespace

ColourPick pick_colour(const PngPicture& picture, size_t p, const std::vector<Colour>& colours,
                       int s) {
    ColourPick pick;
    const int first = kSubPaletteColours * s;
    Colour wanted{};
    if (picture.indexed) {
        const uint8_t q = picture.pixels[p];
        // Comes before the range tests, so a clear entry of any sub-palette gives colour 0.
        if (picture.transparent_index(q)) {
            pick.index = 0;
            return pick;
        }
        // With s = 2, index 37 gives 37 / 16 = 2 and so colour 5. Keeping the index matters where
        // two entries look alike: a search by value could move the pixel to the other one.
        if (q / kSubPaletteColours == s && q < kPaletteColours) {
            pick.index = q % kSubPaletteColours;
            return pick;
        }
        if (q >= picture.palette.size()) {
            pick.problem = "has index " + std::to_string(q) + ", past the picture's palette";
            return pick;
        }
        wanted = picture.palette[q];
    } else {
        const uint8_t* rgba = &picture.pixels[4 * p];
        if (rgba[3] == 0) {
            pick.index = 0;
            return pick;
        }
        // Set before the alpha test because the refusal names the colour too.
        wanted = Colour{rgba[0], rgba[1], rgba[2]};
        if (rgba[3] != 255) {
            pick.problem = "is " + colour_text(wanted) + " at alpha " + std::to_string(rgba[3]) +
                           ": a pixel is a colour or transparent, never partly";
            return pick;
        }
    }
    // Colour 0 is the transparent one: only 1-15 show as themselves.
    int nearest = 1;
    // Runs to the end even after a match, to find a twin: if colours 5 and 9 are both the wanted
    // one, index is 5 and twin 9.
    for (int k = 1; k < kSubPaletteColours; ++k) {
        const Colour& c = colours[first + k];
        if (c == wanted) {
            if (pick.index < 0) {
                pick.index = k;
            } else if (pick.twin < 0) {
                pick.twin = k;
            }
        }
        if (distance(c, wanted) < distance(colours[first + nearest], wanted)) nearest = k;
    }
    if (pick.index < 0) {
        pick.problem = "is " + colour_text(wanted) + ", not a colour of sub-palette " +
                       std::to_string(s) + " (the nearest is " +
                       colour_text(colours[first + nearest]) + ", colour " +
                       std::to_string(nearest) + ")";
    }
    return pick;
}
