/*
 * Turns each PAL file into two text palettes, a binary colour table and a PNG swatch. A path is
 * first mapped to its four output names, then export_one reads the file once and hands the same
 * bytes to all four builders. They take every colour through palette_colour, so the outputs agree
 * on its values. Everything is built in memory before anything is written, so a failed read or PNG
 * encoding writes none of that palette's files. The builders do not check the length of pal: the
 * caller must pass the full kPalBytes.
 */
#include "render/palette_exports.h"

#include <cstdio>

#include "base/failure_lines.h"
#include "base/path_text.h"
#include "base/regular_file.h"
#include "render/formats.h"
#include "render/level_sheet.h"
#include "render/png_encoder.h"

namespace {

constexpr char kPalFolder[] = "PAL Files/";

}  // namespace

bool palette_export_paths(const std::string& pal_path, PaletteExport& paths) {
    // sizeof counts the terminating zero, which is no part of the prefix: 11 - 1 = 10.
    const size_t prefix = sizeof kPalFolder - 1;
    // compare stops at the end of a shorter path and finds it unequal, so no length check is
    // needed first. The folder name alone is refused too, as it leaves no stem. On false, paths is
    // untouched.
    if (pal_path.compare(0, prefix, kPalFolder) != 0 || pal_path.size() == prefix) return false;
    const std::string stem = without_extension(pal_path.substr(prefix));
    paths.pal = pal_path;
    paths.gpl = kPaletteFolder + stem + ".gpl";
    paths.swatch = kPaletteFolder + stem + ".png";
    // The source's extension again, but under kPaletteFolder, so it does not land on the PAL file
    // itself.
    paths.jasc = kPaletteFolder + stem + ".pal";
    paths.act = kPaletteFolder + stem + ".act";
    return true;
}

std::string gimp_palette(const std::string& name, const std::vector<uint8_t>& pal) {
    std::string text = std::string(kGimpPaletteHeader) + "\n" + kGimpPaletteName + " " + name +
                       "\n" + kGimpPaletteColumns + " " + std::to_string(kSubPaletteColours) +
                       "\n#\n";
    char line[64];
    for (int k = 0; k < kPaletteColours; ++k) {
        const Colour c = palette_colour(pal.data(), k);
        // Colour 37 is labelled sub-palette 2 colour 5: 37 / 16 and 37 % 16.
        std::snprintf(line, sizeof line, "%3d %3d %3d\tsub-palette %d colour %d\n", c.red, c.green,
                      c.blue, k / kSubPaletteColours, k % kSubPaletteColours);
        text += line;
    }
    return text;
}

std::string jasc_palette(const std::vector<uint8_t>& pal) {
    std::string text = std::string(kJascPaletteHeader) + "\r\n" + kJascPaletteVersion + "\r\n" +
                       std::to_string(kPaletteColours) + "\r\n";
    char line[32];
    for (int k = 0; k < kPaletteColours; ++k) {
        const Colour c = palette_colour(pal.data(), k);
        std::snprintf(line, sizeof line, "%d %d %d\r\n", c.red, c.green, c.blue);
        text += line;
    }
    return text;
}

std::vector<uint8_t> adobe_colour_table(const std::vector<uint8_t>& pal) {
    std::vector<uint8_t> act(kActBytes, 0);
    for (int k = 0; k < kPaletteColours; ++k) {
        const Colour c = palette_colour(pal.data(), k);
        act[3 * k] = c.red;
        act[3 * k + 1] = c.green;
        act[3 * k + 2] = c.blue;
    }
    // The 128 colours fill bytes 0 to 383 and the rest up to 767 stay zero. The count follows at
    // 768, high byte first: 0x00, 0x80.
    act[kActColourBytes] = static_cast<uint8_t>(kPaletteColours >> 8);
    act[kActColourBytes + 1] = static_cast<uint8_t>(kPaletteColours & 0xFF);
    act[kActColourBytes + 2] = 0xFF;
    act[kActColourBytes + 3] = 0xFF;
    return act;
}

BitmapPtr make_swatch(const std::vector<uint8_t>& pal) {
    BitmapPtr swatch = make_bitmap32(kSwatchWidth, kSwatchHeight);
    if (!swatch) return swatch;
    for (int k = 0; k < kPaletteColours; ++k) {
        const Colour c = palette_colour(pal.data(), k);
        const int x = kSwatchSquare * (k % kSubPaletteColours);
        const int y = kSwatchSquare * (k / kSubPaletteColours);
        // rectfill includes both corners, hence the - 1: colour 37 covers x 80 to 95 and y 32 to
        // 47, and squares never overlap.
        rectfill(swatch.get(), x, y, x + kSwatchSquare - 1, y + kSwatchSquare - 1,
                 makeacol32(c.red, c.green, c.blue, 255));
    }
    return swatch;
}

namespace {

// Writes the four files of one palette.
ExportEnd export_one(const PaletteExport& paths) {
    FileBytes read = read_file_prefix(paths.pal.c_str(), kPalBytes);
    if (read.error != 0) {
        return {ExportOutcome::Unreadable,
                not_read_line(paths.pal, read.error) + ", no palette files written.",
                {}};
    }
    std::vector<uint8_t> pal = std::move(read.bytes);
    pal.resize(kPalBytes, 0);  // a short file reads as zeros, as the renderer reads it

    const std::string name = without_extension(file_name(paths.gpl));
    const std::string gimp = gimp_palette(name, pal);
    const std::string jasc = jasc_palette(pal);
    const std::vector<uint8_t> act = adobe_colour_table(pal);
    const BitmapPtr swatch = make_swatch(pal);
    std::vector<uint8_t> png;
    // Compressed as the sheets are: a swatch is a few flat squares.
    if (!swatch) return not_encoded(paths.swatch, "no memory for its bitmap");
    if (const std::string why_not = encode_png(swatch.get(), png, kSheetPngLevel, kSheetRowFilters);
        !why_not.empty()) {
        return not_encoded(paths.swatch, why_not);
    }
    // The entries point into gimp, jasc, act and png, so these must stay alive and unchanged until
    // the call returns.
    return write_export_files({{paths.gpl, gimp.data(), gimp.size()},
                               {paths.jasc, jasc.data(), jasc.size()},
                               {paths.act, act.data(), act.size()},
                               {paths.swatch, png.data(), png.size()}});
}

}  // namespace

PaletteExports export_palettes(const std::vector<std::string>& pal_paths) {
    return run_exports<PaletteExport>(pal_paths, palette_export_paths, "palettes exported",
                                      [](const PaletteExport& paths) {
                                          return Exported<PaletteExport>{paths, export_one(paths)};
                                      });
}
