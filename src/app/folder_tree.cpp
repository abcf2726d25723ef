/*
 * Derives the folder list from the extraction and tile set catalogues, then creates the folders in
 * that order. Paths are cut at their slashes, and each folder is kept once, at the place where it
 * first turned up.
 */
#include "app/folder_tree.h"

#include <algorithm>

#include "base/failure_lines.h"
#include "base/folders.h"
#include "extract/catalogue.h"
#include "render/level_sheet.h"
#include "render/tile_set_catalogue.h"

namespace {

// "GFX Files/Levels/Jungles.GFX" -> "GFX Files/Levels/"
std::string folder_of(const std::string& path) {
    // The slash stays on. A path without one gives "", because npos + 1 wraps to 0.
    return path.substr(0, path.rfind('/') + 1);
}

// "GFX Files/Levels/" -> "GFX Files/"
std::string top_folder_of(const std::string& path) {
    return path.substr(0, path.find('/') + 1);
}

// A linear search rather than a sorted set, since the order of first appearance is the order of
// creation.
void add_once(std::vector<std::string>& tree, const std::string& folder) {
    if (std::find(tree.begin(), tree.end(), folder) == tree.end()) tree.push_back(folder);
}

}  // namespace

std::vector<std::string> output_folder_tree() {
    std::vector<std::string> extracted, tops;
    for (size_t i = 0; i < kExtractionCatalogueSize; ++i) {
        const CatalogueItem& item = kExtractionCatalogue[i];
        if (item.kind == JobKind::Heading) continue;
        add_once(extracted, folder_of(item.path));
        add_once(tops, top_folder_of(item.path));
    }
    // Added to extracted but not to tops: it reaches the tree only if some catalogue item also
    // lies under "PAL Files/".
    add_once(extracted, kObjectPalettesFolder);

    std::vector<std::string> tree;
    for (const std::string& top : tops) {
        for (const RenderJob& job : kTileSetCatalogue) {
            for (const char* input :
                 {job.sz_tileset_filename, job.sz_graphics_filename, job.sz_pallete_filename}) {
                const std::string folder = folder_of(input);
                if (top_folder_of(folder) == top) add_once(tree, folder);
            }
        }
        for (const std::string& folder : extracted) {
            if (top_folder_of(folder) == top) add_once(tree, folder);
        }
    }
    for (const RenderJob& job : kTileSetCatalogue) add_once(tree, job.sz_imagefolder);
    add_once(tree, kSheetFolder);
    return tree;
}

// Stops at the first failure and leaves the folders already made in place.
std::string create_output_folders() {
    for (const std::string& folder : output_folder_tree()) {
        std::string failed;
        if (const int error = make_folder_with_parents(folder, &failed)) {
            return folder_not_made_line(failed, error) + ".";
        }
    }
    return "";
}
