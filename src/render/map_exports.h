// Every rendered tile set's map for Tiled, over its graphics set drawn in
// the set's eight sub-palettes: the tile sheet in the game's colours.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "render/export_run.h"
#include "render/indexed_image.h"
#include "render/tile_renderer.h"
#include "render/tiled_map.h"

// Where the maps go, under the output root, each beside its tileset and
// the tileset's image.
inline constexpr char kMapFolder[] = "Resources/Maps/";

// One tile set's map and the files made with it, relative to the output
// root.
struct TiledMapExport {
    std::string name;  // the tile set's folder name: "Caves - Brown"
    std::string tis;
    std::string gfx;
    std::string pal;
    std::string tmx;
    std::string tsx;
    std::string png;  // the tile sheet in colour
    int level_tiles = 0;
    int band_tiles = 0;  // tiles of each sub-palette's band
};

// "Resources/Tilesets/Caves - Brown/" -> the files of the Caves - Brown
// map, from the render job that draws into that folder. False when no job
// does.
bool tiled_map_paths(const std::string& image_folder, TiledMapExport& paths);

// The graphics set gfx drawn once in each sub-palette of pal, one band of
// layout.band_tiles tiles under the other (tile t of sub-palette s is tile
// s * band_tiles + t, 16 to a row), each pixel 16 s + its colour index: the
// level sheet's palette, colour 0 of each sub-palette transparent. Tiles
// past the set's are colour 0 of their band. Returns why not ("" when made).
std::string make_coloured_tile_sheet(const std::vector<uint8_t>& gfx,
                                     const std::vector<uint8_t>& pal, const MapLayout& layout,
                                     IndexedImage& sheet);

using TiledMapFailure = ExportFailure<TiledMapExport>;
using TiledMaps = Exports<TiledMapExport>;

// How one map's export ended, and the bands of its tileset.
struct TiledMapEnd {
    ExportEnd end;
    int band_tiles = 0;
};

// Writes the map, its tileset and the coloured tile sheet of the tile set
// drawn into image_folder, from the TIS, GFX and PAL files it was drawn
// from, each file whole; files_done, when given, counts them as they land.
// Made by the job that drew the set, wherever it ran: a palette variant
// drawn next in the same process reuses the pixels of the set before it.
TiledMapEnd export_tiled_map(const std::string& image_folder,
                             std::atomic<int>* files_done = nullptr);

// The maps of a run, from its tile-set jobs' results in catalogue order:
// each map as its job left it. A full disk does not end the others here,
// as each was tried with its set.
TiledMaps tiled_maps_of(const std::vector<TileSetResult>& jobs);
