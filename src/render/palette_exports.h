// The extracted palettes in forms paint programs open: a GIMP palette (read
// by GIMP, Krita, Inkscape and Aseprite), a JASC palette (Paint Shop Pro,
// GraphicsGale, Aseprite), an Adobe Color Table (Photoshop) and a swatch
// image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "render/export_run.h"
#include "render/formats.h"
#include "render/level_tile.h"

// Where the exports go, under the output root: one folder per folder of
// "PAL Files/", made when the first palette of it is exported.
inline constexpr char kPaletteFolder[] = "Resources/Palettes/";

// Swatch size: 16 columns by 8 rows of 16x16 squares, one per colour, a row
// a sub-palette.
constexpr int kSwatchSquare = 16;
constexpr int kSwatchWidth = kSubPaletteColours * kSwatchSquare;
constexpr int kSwatchHeight = kSubPalettes * kSwatchSquare;

// The palette files' fixed lines and sizes, which the way back reads by.
// A GIMP palette: its first line, then the name's and the columns' keys.
inline constexpr char kGimpPaletteHeader[] = "GIMP Palette";
inline constexpr char kGimpPaletteName[] = "Name:";
inline constexpr char kGimpPaletteColumns[] = "Columns:";
// A JASC palette: its first two lines, then the count.
inline constexpr char kJascPaletteHeader[] = "JASC-PAL";
inline constexpr char kJascPaletteVersion[] = "0100";
// An Adobe Color Table: 256 colours of 3 bytes (where Photoshop's older
// tables end), then the count and the transparent index as big-endian
// 16-bit numbers.
constexpr size_t kActColourBytes = 256 * 3;
constexpr size_t kActBytes = kActColourBytes + 4;

// One PAL file and the files made from it, relative to the output root.
struct PaletteExport {
    std::string pal;
    std::string gpl;
    std::string swatch;
    std::string jasc;  // .pal
    std::string act;
};

// "PAL Files/Levels/Jungles.PAL" -> "Resources/Palettes/Levels/Jungles.gpl",
// ".png", ".pal" and ".act". False when pal_path does not lie under
// "PAL Files/".
bool palette_export_paths(const std::string& pal_path, PaletteExport& paths);

// The GIMP palette of the 128 colours of pal (256 bytes): the header, then
// "R G B<TAB>sub-palette S colour C" with each channel in 3 columns, in the
// 8-bit values the tile images use.
std::string gimp_palette(const std::string& name, const std::vector<uint8_t>& pal);

// The JASC palette of the 128 colours: "JASC-PAL", "0100", "128", then
// "R G B" per colour, every line ending in CR LF; the same values as the
// GIMP palette.
std::string jasc_palette(const std::vector<uint8_t>& pal);

// The Adobe Color Table of the 128 colours (kActBytes): the rest of the 256
// zero, count 128, no transparent colour (0xFFFF).
std::vector<uint8_t> adobe_colour_table(const std::vector<uint8_t>& pal);

// 256x128, colour k at column k mod 16, row k div 16, every square opaque
// (the first colour of a sub-palette too, so that it can be seen); null when
// there is no memory for it.
BitmapPtr make_swatch(const std::vector<uint8_t>& pal);

// A palette that was not exported whole, for the run's record; skipped
// when the export ended before this palette.
using PaletteExportFailure = ExportFailure<PaletteExport>;
using PaletteExports = Exports<PaletteExport>;

// Exports each PAL file of pal_paths (those this run wrote), each file
// written whole, making each group's folder on the way. A palette that
// cannot be read is left out with a line saying why; a file that cannot be
// written, or a folder that cannot be made, ends the export with a line
// naming it, and the palettes not reached are in failed, skipped.
PaletteExports export_palettes(const std::vector<std::string>& pal_paths);
