#include "render/palette_exports.h"

#include <cstdio>
#include <cstring>

#include "base/folders.h"
#include "base/whole_file.h"
#include "render/formats.h"
#include "render/input_file.h"
#include "render/png_encoder.h"
#include "render/tile_sheet.h"

namespace {

constexpr char kPalFolder[] = "PAL Files/";

Colour colour_at(const std::vector<uint8_t>& pal, int k) {
    return decode_colour(read_word(&pal[2 * static_cast<size_t>(k)]));
}

}  // namespace

bool palette_export_paths(const std::string& pal_path, PaletteExport& paths) {
    const size_t prefix = sizeof kPalFolder - 1;
    if (pal_path.compare(0, prefix, kPalFolder) != 0 || pal_path.size() == prefix) return false;
    std::string stem = pal_path.substr(prefix);
    const size_t dot = stem.rfind('.');
    if (dot != std::string::npos && stem.find('/', dot) == std::string::npos) stem.resize(dot);
    paths.pal = pal_path;
    paths.gpl = kPaletteFolder + stem + ".gpl";
    paths.swatch = kPaletteFolder + stem + ".png";
    paths.jasc = kPaletteFolder + stem + ".pal";
    paths.act = kPaletteFolder + stem + ".act";
    return true;
}

std::string gimp_palette(const std::string& name, const std::vector<uint8_t>& pal) {
    std::string text = "GIMP Palette\nName: " + name + "\nColumns: 16\n#\n";
    char line[64];
    for (int k = 0; k < 128; ++k) {
        const Colour c = colour_at(pal, k);
        std::snprintf(line, sizeof line, "%3d %3d %3d\tsub-palette %d colour %d\n", c.red, c.green,
                      c.blue, k / 16, k % 16);
        text += line;
    }
    return text;
}

std::string jasc_palette(const std::vector<uint8_t>& pal) {
    std::string text = "JASC-PAL\r\n0100\r\n" + std::to_string(kPaletteColours) + "\r\n";
    char line[32];
    for (int k = 0; k < kPaletteColours; ++k) {
        const Colour c = colour_at(pal, k);
        std::snprintf(line, sizeof line, "%d %d %d\r\n", c.red, c.green, c.blue);
        text += line;
    }
    return text;
}

std::vector<uint8_t> adobe_colour_table(const std::vector<uint8_t>& pal) {
    std::vector<uint8_t> act(kActBytes, 0);
    for (int k = 0; k < kPaletteColours; ++k) {
        const Colour c = colour_at(pal, k);
        act[3 * k] = c.red;
        act[3 * k + 1] = c.green;
        act[3 * k + 2] = c.blue;
    }
    act[kActBytes - 4] = static_cast<uint8_t>(kPaletteColours >> 8);
    act[kActBytes - 3] = static_cast<uint8_t>(kPaletteColours & 0xFF);
    act[kActBytes - 2] = 0xFF;
    act[kActBytes - 1] = 0xFF;
    return act;
}

BitmapPtr make_swatch(const std::vector<uint8_t>& pal) {
    BitmapPtr swatch = make_bitmap32(16 * kSwatchSquare, 8 * kSwatchSquare);
    if (!swatch) return swatch;
    for (int k = 0; k < 128; ++k) {
        const Colour c = colour_at(pal, k);
        const int x = kSwatchSquare * (k % 16);
        const int y = kSwatchSquare * (k / 16);
        rectfill(swatch.get(), x, y, x + kSwatchSquare - 1, y + kSwatchSquare - 1,
                 makeacol32(c.red, c.green, c.blue, 255));
    }
    return swatch;
}

namespace {

enum class ExportOutcome { Written, Unreadable, NotWritten };

// Writes the four files of one palette; problem says why not otherwise, and
// written names the files of it that were written all the same.
ExportOutcome export_one(const PaletteExport& paths, std::string& problem,
                         std::vector<std::string>& written) {
    std::vector<uint8_t> pal;
    const int error = read_file_prefix(paths.pal.c_str(), kPalBytes, pal);
    if (error != 0) {
        problem = not_read_line(paths.pal, error) + ", no palette files written.";
        return ExportOutcome::Unreadable;
    }
    pal.resize(kPalBytes, 0);  // a short file reads as zeros, as the renderer reads it

    const size_t slash = paths.gpl.rfind('/');
    std::string folder;
    if (const int e = make_folder_with_parents(paths.gpl.substr(0, slash), &folder)) {
        problem =
            "Failed: the folder \"" + folder + "\" could not be made (" + std::strerror(e) + ")";
        return ExportOutcome::NotWritten;
    }
    const std::string name = paths.gpl.substr(slash + 1, paths.gpl.size() - slash - 5);
    const std::string text = gimp_palette(name, pal);
    if (const int e = write_whole_file(paths.gpl.c_str(), text.data(), text.size())) {
        problem = not_written_line(paths.gpl, e);
        return ExportOutcome::NotWritten;
    }
    written.push_back(paths.gpl);
    const std::string jasc = jasc_palette(pal);
    if (const int e = write_whole_file(paths.jasc.c_str(), jasc.data(), jasc.size())) {
        problem = not_written_line(paths.jasc, e);
        return ExportOutcome::NotWritten;
    }
    written.push_back(paths.jasc);
    const std::vector<uint8_t> act = adobe_colour_table(pal);
    if (const int e = write_whole_file(paths.act.c_str(), act.data(), act.size())) {
        problem = not_written_line(paths.act, e);
        return ExportOutcome::NotWritten;
    }
    written.push_back(paths.act);
    const BitmapPtr swatch = make_swatch(pal);
    std::vector<uint8_t> png;
    // Compressed as the sheets are: a swatch is a few flat squares.
    if (!swatch || !encode_png(swatch.get(), png, kSheetPngLevel, kSheetRowFilters)) {
        problem = "Failed: \"" + paths.swatch + "\" could not be encoded";
        return ExportOutcome::NotWritten;
    }
    if (const int e = write_whole_file(paths.swatch.c_str(), png.data(), png.size())) {
        problem = not_written_line(paths.swatch, e);
        return ExportOutcome::NotWritten;
    }
    return ExportOutcome::Written;
}

}  // namespace

PaletteExports export_palettes(const std::vector<std::string>& pal_paths) {
    std::vector<PaletteExport> todo;
    for (const std::string& path : pal_paths) {
        PaletteExport paths;
        if (palette_export_paths(path, paths)) todo.push_back(paths);
    }
    PaletteExports exports;
    for (size_t i = 0; i < todo.size(); ++i) {
        std::string problem;
        std::vector<std::string> written;
        switch (export_one(todo[i], problem, written)) {
            case ExportOutcome::Written:
                exports.written.push_back(todo[i]);
                break;
            case ExportOutcome::Unreadable:
                exports.problems.push_back(problem);
                exports.failed.push_back({todo[i], true, problem, written});
                break;
            case ExportOutcome::NotWritten:
                // On a full disk the rest would fail the same way.
                exports.problems.push_back(problem + "; " + std::to_string(exports.written.size()) +
                                           " of " + std::to_string(todo.size()) +
                                           " palettes exported.");
                exports.failed.push_back({todo[i], true, problem + ".", written});
                for (size_t rest = i + 1; rest < todo.size(); ++rest) {
                    exports.failed.push_back(
                        {todo[rest],
                         false,
                         "Skipped: the export ended at an earlier file that could not be written.",
                         {}});
                }
                return exports;
        }
    }
    return exports;
}
