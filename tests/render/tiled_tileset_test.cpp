// The Tiled tileset beside a sheet: its whole text for a level sheet and a
// tile sheet, names that need escaping, and where it goes.
#include "render/tiled_tileset.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the XML text written for a sheet's tileset and the path it is given. Only the sheet's
// width and height are set, as the text depends on its size and not its pixels. Here 512 / 32
// gives 16 columns; the 3 rows could hold 48 tiles, but tilecount stays at the 38 passed in.
TEST(TiledTileset, TextNamesTheSheetBesideItAndItsGrid) {
    IndexedImage sheet;
    sheet.width = 512;
    sheet.height = 96;
    EXPECT_EQ(
        tiled_tileset_text(tileset_of_sheet("Resources/Sheets/Caves - Brown.png", sheet, 32, 38)),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<tileset version=\"1.8\" name=\"Caves - Brown\" tilewidth=\"32\" "
        "tileheight=\"32\" tilecount=\"38\" columns=\"16\">\n"
        " <image source=\"Caves - Brown.png\" width=\"512\" height=\"96\"/>\n"
        "</tileset>\n");

    // The ampersand is in a folder name, so it does not reach the text; the quotes and angle
    // brackets in the file name must be escaped in both attributes.
    sheet.width = 128;
    sheet.height = 8;
    EXPECT_EQ(
        tiled_tileset_text(tileset_of_sheet("Resources/Tiles/A&B/\"Kong's\" <1>.png", sheet, 8, 3)),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<tileset version=\"1.8\" name=\"&quot;Kong&apos;s&quot; &lt;1&gt;\" "
        "tilewidth=\"8\" tileheight=\"8\" tilecount=\"3\" columns=\"16\">\n"
        " <image source=\"&quot;Kong&apos;s&quot; &lt;1&gt;.png\" width=\"128\" "
        "height=\"8\"/>\n"
        "</tileset>\n");
}

TEST(TiledTileset, SitsBesideItsSheetUnderTheSameStem) {
    const struct {
        const char* png;
        const char* tsx;
    } cases[] = {
        {"Resources/Sheets/Jungles.png", "Resources/Sheets/Jungles.tsx"},
        {"Resources/Tiles/Map/Map Icons.png", "Resources/Tiles/Map/Map Icons.tsx"},
        {"Resources/Tiles/v1.2/Sheet", "Resources/Tiles/v1.2/Sheet.tsx"},
    };
    // The last case has a dot only in its folder: ".tsx" must be appended, not put in place of
    // ".2/Sheet".
    for (const auto& c : cases) EXPECT_EQ(tileset_path(c.png), c.tsx) << c.png;
}

}  // namespace
