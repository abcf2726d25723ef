// The colour forms of a palette that paint programs save: a GIMP palette,
// a JASC palette and an Adobe Color Table, read back into colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/formats.h"
#include "render/palette_exports.h"

struct ColourList {
    std::vector<Colour> colours;  // in the file's order
    std::string problem;          // empty when the file could be read whole
};

// The largest text palette read: 256 colours with long names take a few
// KiB. One larger is refused whole; a reader that stops at 64 KiB hands
// over a file it cut as one byte too many.
inline constexpr size_t kMaxPaletteTextBytes = (size_t{1} << 16) - 1;

// "GIMP Palette", then Name:, Columns: and # lines in any number, then one
// "R G B [name]" line a colour; LF or CR LF.
ColourList read_gimp_palette(const std::string& text);

// "JASC-PAL", "0100", the count, then one "R G B" line a colour.
ColourList read_jasc_palette(const std::string& text);

// kActColourBytes (256 colours, Photoshop's older form) or kActBytes (a
// count and a transparent index follow): the colours the count gives, or all
// 256.
ColourList read_adobe_colour_table(const std::vector<uint8_t>& act);
