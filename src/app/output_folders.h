// The folder tree a run writes into, created by start-up under the current
// folder; missing parents are made on the way.
#pragma once

#include "render/tile_sheet.h"
#include "render/tileset_catalogue.h"

inline constexpr const char* kOutputFolders[] = {
    "GFX Files/",
    "GFX Files/Levels/",
    "GFX Files/Map/",
    "GFX Files/Backgrounds/",
    "GFX Files/Enemies/",
    "PAL Files/Levels/",
    "PAL Files/Map Screen/",
    "PAL Files/Service Stops/",
    "PAL Files/Introduction Screens/",
    "PAL Files/Objects/",
    "TIS Files/",
    "Resources/Tilesets/Jungles/",
    "Resources/Tilesets/Caves - Brown/",
    "Resources/Tilesets/Caves - Green/",
    "Resources/Tilesets/Caves - Purple/",
    "Resources/Tilesets/Mine Shafts/",
    "Resources/Tilesets/Water Corals - Normal/",
    "Resources/Tilesets/Water Corals - Blue/",
    "Resources/Tilesets/Water Corals - Red/",
    "Resources/Tilesets/Water Corals - Foggy/",
    "Resources/Tilesets/Temples/",
    "Resources/Tilesets/Snow Glaciers/",
    "Resources/Tilesets/Ice Caves/",
    "Resources/Tilesets/Mine Carts/",
    "Resources/Tilesets/Mines - Normal/",
    "Resources/Tilesets/Mines - Misty/",
    "Resources/Tilesets/Factories/",
    "Resources/Tilesets/Tree Towns - Brown/",
    "Resources/Tilesets/Tree Towns - Purple/",
    "Resources/Tilesets/Forests/",
    "Resources/Tilesets/Ship Deck/",
    "Resources/Tilesets/Boss Lairs/",
    kSheetFolder,
};

namespace output_folders_check {

constexpr bool same_text(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    return *a == *b;
}

constexpr bool starts_with(const char* text, const char* prefix) {
    while (*prefix != '\0' && *text == *prefix) ++text, ++prefix;
    return *prefix == '\0';
}

constexpr bool is_render_folder(const char* folder) {
    for (const RenderJob& job : TILESET_CATALOGUE)
        if (same_text(job.sz_imagefolder, folder)) return true;
    return false;
}

constexpr bool is_created(const char* folder) {
    for (const char* created : kOutputFolders)
        if (same_text(created, folder)) return true;
    return false;
}

// The renderer does not create folders: each job's image folder and the
// sheets' folder must be in the tree, and the tree holds no image folder that
// no job writes into.
constexpr bool render_folders_match_the_tree() {
    if (!is_created(kSheetFolder)) return false;
    for (const RenderJob& job : TILESET_CATALOGUE)
        if (!is_created(job.sz_imagefolder)) return false;
    for (const char* folder : kOutputFolders)
        if (starts_with(folder, "Resources/Tilesets/") && !is_render_folder(folder)) return false;
    return true;
}

static_assert(render_folders_match_the_tree(),
              "the tile-set catalogue's image folders and the folder tree disagree");

}  // namespace output_folders_check
