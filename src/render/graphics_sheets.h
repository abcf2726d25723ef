// Every 8x8 tile of each graphics set on one sheet, as the colour indices
// the file holds: the sets no tile set draws can be seen too, and every set
// as the tiles the cartridge stores.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/export_run.h"
#include "render/formats.h"
#include "render/indexed_image.h"

// Where the tile sheets go, under the output root: one folder per folder of
// "GFX Files/", made when its first sheet is written.
inline constexpr char kTilesFolder[] = "Resources/Tiles/";

// A tile sheet's colours are greys from black to white, so that the indices
// can be told apart: index i is grey kTileSheetGreyStep * i (0, 17 ... 255).
// An editor that saves the sheet in RGB is read back by these greys.
constexpr int kTileSheetGreyStep = 255 / (kSubPaletteColours - 1);

// One GFX file and the sheet and tileset made from it, relative to the
// output root.
struct GraphicsSheet {
    std::string gfx;
    std::string set;  // the set's name: the file's, without ".GFX"
    std::string png;
    std::string tsx;
    int tiles = 0;  // whole 8x8 tiles in the file
};

// "GFX Files/Map/Map Icons.GFX" -> set "Map Icons", "Resources/Tiles/Map/
// Map Icons.png" and ".tsx". False when gfx_path does not lie in a folder
// under "GFX Files/".
bool graphics_sheet_paths(const std::string& gfx_path, GraphicsSheet& paths);

// The sheet of a GFX file's bytes: every whole 8x8 tile (32 bytes; a shorter
// part at the end is left out), tile k at x = 8 * (k mod 16), y = 8 * (k div
// 16), each pixel its colour index 0-15, index 0 in the cells after the
// last. 8 bits deep, with 16 greys (entry i is kTileSheetGreyStep i) and
// entry 0 transparent, since the file holds no colours, then black to 256
// entries so that editors keep the indices. Returns why not ("" when made):
// no whole tile, or no memory.
std::string make_graphics_sheet(const std::vector<uint8_t>& gfx, IndexedImage& sheet);

// A set without its sheet and tileset, for the run's record; skipped
// when the export ended before it, or the file holds no whole tile.
using GraphicsSheetFailure = ExportFailure<GraphicsSheet>;
using GraphicsSheets = Exports<GraphicsSheet>;

// Writes the sheet and its tileset for each GFX file of gfx_paths (those
// this run wrote), each file whole, making each group's folder on the way.
// A file that cannot be read is left out with a line saying why; a file
// that cannot be written, or a folder that cannot be made, ends the export
// with a line naming it, and the sets not reached are in failed, skipped.
// A file without a whole tile is skipped: it has nothing to show.
GraphicsSheets export_graphics_sheets(const std::vector<std::string>& gfx_paths);
