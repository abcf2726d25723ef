/*
 * Describes a finished sheet as a Tiled tileset: tileset_of_sheet gathers names and sizes from the
 * sheet's path and image, and tiled_tileset_text turns them into XML. The image is referred to by
 * file name alone, so the .tsx has to stay in the sheet's folder, where tileset_path puts it.
 */
#include "render/tiled_tileset.h"

#include "base/markup_text.h"
#include "base/path_text.h"

namespace {

// An attribute value in double quotes; names come from the catalogues, but
// the file must parse whatever they hold.
std::string attribute(const std::string& text) {
    return markup_text(text, "&apos;");
}

}  // namespace

std::string tileset_path(const std::string& png_path) {
    return without_extension(png_path) + ".tsx";
}

TiledTileset tileset_of_sheet(const std::string& png_path, const IndexedImage& sheet, int tile_side,
                              int tile_count) {
    TiledTileset tileset;
    tileset.image = file_name(png_path);
    tileset.name = without_extension(tileset.image);
    tileset.tile_side = tile_side;
    tileset.tile_count = tile_count;
    // Whole tiles only: a 512-pixel sheet has 16 columns of 32. A tile side of 0 gives 0 columns
    // instead of a division by zero.
    tileset.columns = tile_side > 0 ? sheet.width / tile_side : 0;
    tileset.width = sheet.width;
    tileset.height = sheet.height;
    return tileset;
}

std::string tiled_tileset_text(const TiledTileset& tileset) {
    const auto number = [](int n) { return "\"" + std::to_string(n) + "\""; };
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<tileset version=\"1.8\" name=\"" +
           attribute(tileset.name) + "\" tilewidth=" + number(tileset.tile_side) +
           " tileheight=" + number(tileset.tile_side) + " tilecount=" + number(tileset.tile_count) +
           " columns=" + number(tileset.columns) +
           ">\n"
           " <image source=\"" +
           attribute(tileset.image) + "\" width=" + number(tileset.width) +
           " height=" + number(tileset.height) + "/>\n</tileset>\n";
}
