// The fixed list of tile-set render jobs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/tile_renderer.h"

// One GENERATE_TILES call: the seven arguments the catalogue gives it.
struct RenderJob {
    const char* sz_coutstr;
    const char* sz_imagefolder;
    const char* sz_tileset_filename;
    const char* sz_graphics_filename;
    const char* sz_pallete_filename;
    int32_t gfx_filesize;
    int32_t tileset_numtiles;
};

constexpr int kTileSetJobCount = 21;

// Palette variants share their set's TIS and GFX files. Entries 7 and 9-12
// (counted from 0, as the code counts them) name "Mine Carts.PAL" and
// "Water Corals.TIS", which extraction does not write: they render only if
// the user supplies those files. Start-up makes
// every image folder named here (app/folder_tree).
inline constexpr RenderJob kTileSetCatalogue[kTileSetJobCount] = {
    {"Jungles . . .", "Resources/Tilesets/Jungles/", "TIS Files/Jungles.TIS",
     "GFX Files/Levels/Jungles.GFX", "PAL Files/Levels/Jungles.PAL", 27968, 585},
    {"Caves, Brown . . .", "Resources/Tilesets/Caves - Brown/", "TIS Files/Caves.TIS",
     "GFX Files/Levels/Caves.GFX", "PAL Files/Levels/Caves - Brown.PAL", 28064, 435},
    {"Caves, Purple . . .", "Resources/Tilesets/Caves - Purple/", "TIS Files/Caves.TIS",
     "GFX Files/Levels/Caves.GFX", "PAL Files/Levels/Caves - Purple.PAL", 28064, 435},
    {"Caves, Green . . .", "Resources/Tilesets/Caves - Green/", "TIS Files/Caves.TIS",
     "GFX Files/Levels/Caves.GFX", "PAL Files/Levels/Caves - Green.PAL", 28064, 435},
    {"Mine Shafts . . .", "Resources/Tilesets/Mine Shafts/", "TIS Files/Mine Shafts.TIS",
     "GFX Files/Levels/Mine Shafts.GFX", "PAL Files/Levels/Mine Shafts.PAL", 23392, 252},
    {"Mines, Normal . . .", "Resources/Tilesets/Mines - Normal/", "TIS Files/Mines.TIS",
     "GFX Files/Levels/Mines.GFX", "PAL Files/Levels/Mines - Normal.PAL", 24704, 348},
    {"Mines, Misty . . .", "Resources/Tilesets/Mines - Misty/", "TIS Files/Mines.TIS",
     "GFX Files/Levels/Mines.GFX", "PAL Files/Levels/Mines - Misty.PAL", 24704, 348},
    {"Mine Carts . . .", "Resources/Tilesets/Mine Carts/", "TIS Files/Mine Carts.TIS",
     "GFX Files/Levels/Mine Carts.GFX", "PAL Files/Levels/Mine Carts.PAL", 25216, 230},
    {"Factories . . .", "Resources/Tilesets/Factories/", "TIS Files/Factories.TIS",
     "GFX Files/Levels/Factories.GFX", "PAL Files/Levels/Factories.PAL", 29056, 213},
    {"Water Corals, Normal . . .", "Resources/Tilesets/Water Corals - Normal/",
     "TIS Files/Water Corals.TIS", "GFX Files/Levels/Water Corals.GFX",
     "PAL Files/Levels/Water Corals - Normal.PAL", 17120, 571},
    {"Water Corals, Blue . . .", "Resources/Tilesets/Water Corals - Blue/",
     "TIS Files/Water Corals.TIS", "GFX Files/Levels/Water Corals.GFX",
     "PAL Files/Levels/Water Corals - Blue.PAL", 17120, 571},
    {"Water Corals, Red . . .", "Resources/Tilesets/Water Corals - Red/",
     "TIS Files/Water Corals.TIS", "GFX Files/Levels/Water Corals.GFX",
     "PAL Files/Levels/Water Corals - Red.PAL", 17120, 571},
    {"Water Corals, Foggy . . .", "Resources/Tilesets/Water Corals - Foggy/",
     "TIS Files/Water Corals.TIS", "GFX Files/Levels/Water Corals.GFX",
     "PAL Files/Levels/Water Corals - Foggy.PAL", 17120, 571},
    {"Temples . . .", "Resources/Tilesets/Temples/", "TIS Files/Temples.TIS",
     "GFX Files/Levels/Temples.GFX", "PAL Files/Levels/Temples.PAL", 20000, 291},
    {"Snow Glaciers . . .", "Resources/Tilesets/Snow Glaciers/", "TIS Files/Snow Glaciers.TIS",
     "GFX Files/Levels/Snow Glaciers.GFX", "PAL Files/Levels/Snow Glaciers.PAL", 27296, 386},
    {"Ice Caves . . .", "Resources/Tilesets/Ice Caves/", "TIS Files/Ice Caves.TIS",
     "GFX Files/Levels/Ice Caves.GFX", "PAL Files/Levels/Ice Caves.PAL", 32320, 392},
    {"Tree Towns, Brown . . .", "Resources/Tilesets/Tree Towns - Brown/",
     "TIS Files/Tree Towns.TIS", "GFX Files/Levels/Tree Towns.GFX",
     "PAL Files/Levels/Tree Towns - Brown.PAL", 19136, 128},
    {"Tree Towns, Purple . . .", "Resources/Tilesets/Tree Towns - Purple/",
     "TIS Files/Tree Towns.TIS", "GFX Files/Levels/Tree Towns.GFX",
     "PAL Files/Levels/Tree Towns - Purple.PAL", 19136, 128},
    {"Forests . . .", "Resources/Tilesets/Forests/", "TIS Files/Forests.TIS",
     "GFX Files/Levels/Forests.GFX", "PAL Files/Levels/Forests.PAL", 32480, 389},
    {"Ship Deck . . .", "Resources/Tilesets/Ship Deck/", "TIS Files/Ship Deck.TIS",
     "GFX Files/Levels/Ship Deck.GFX", "PAL Files/Levels/Ship Deck.PAL", 33951, 124},
    {"Boss Lairs . . .", "Resources/Tilesets/Boss Lairs/", "TIS Files/Boss Lairs.TIS",
     "GFX Files/Levels/Boss Lairs.GFX", "PAL Files/Levels/Boss Lairs.PAL", 22624, 121},
};

// What the rendering phase did, for the run's tally and the manifest.
struct RenderReport {
    std::vector<TileSetResult> jobs;  // one per job, in catalogue order

    int count(TileSetOutcome outcome) const {
        int jobs_with_it = 0;
        for (const TileSetResult& job : jobs) jobs_with_it += job.outcome == outcome ? 1 : 0;
        return jobs_with_it;
    }
    long images_written() const {
        long images = 0;
        for (const TileSetResult& job : jobs) images += job.images_written;
        return images;
    }
};

// Prints the heading and runs every render job in order, each writing its
// sheet as well. not_extracted
// lists the files whose extraction failed in this run: no job draws from
// them. With more than one worker the jobs are drawn by that many processes
// at once; the console and the files are the same as with one.
RenderReport run_tile_set_catalogue(const std::vector<std::string>& not_extracted = {},
                                    int workers = 1);
