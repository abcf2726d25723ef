// The way back, as a user takes it: a clean run's folder, its forms edited
// as editors save them, gfxrip --insert, and the new image checked byte by
// byte against the stand-in image it came from. Expected bytes are the
// stand-in's own, changed as the format says the edit changes them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cpu/rom_image.h"
#include "e2e/golden.h"
#include "e2e/scenarios.h"
#include "render/graphics_sheets.h"
#include "render/level_sheet.h"
#include "standin/catalogue.h"
#include "standin/compress.h"
#include "support/bps_apply.h"
#include "support/console_text.h"
#include "support/file_bytes.h"
#include "support/png_file.h"
#include "support/routine_run.h"
#include "support/run_program.h"
#include "support/shell_text.h"
#include "support/small_disk.h"

namespace fs = std::filesystem;

namespace {

constexpr char kNewImage[] = "run/Donkey Kong Country (U) (V1.0) [!] (edited).smc";
constexpr char kPatch[] = "run/Donkey Kong Country (U) (V1.0) [!] (edited).bps";

// Image offsets of the stand-in's resources, from its own catalogue.
constexpr size_t kJunglesPal = standin::offset_of("PAL Files/Levels/Jungles.PAL");
constexpr size_t kKongsCabinPal = standin::offset_of("PAL Files/Levels/Kong's Cabin.PAL");
constexpr size_t kBossLairsPal = standin::offset_of("PAL Files/Levels/Boss Lairs.PAL");
constexpr size_t kMapIconsGfx = standin::offset_of("GFX Files/Map/Map Icons.GFX");
constexpr size_t kTempleBgGfx = standin::offset_of("GFX Files/Backgrounds/Temple BG.GFX");
constexpr size_t kBananaHoardGfx = standin::offset_of("GFX Files/Backgrounds/Banana Hoard.GFX");
constexpr size_t kShipDeckTis = standin::offset_of("TIS Files/Ship Deck.TIS");
static_assert(kJunglesPal != 0 && kKongsCabinPal != 0 && kBossLairsPal != 0 && kMapIconsGfx != 0 &&
              kTempleBgGfx != 0 && kBananaHoardGfx != 0 && kShipDeckTis != 0);

// The way back's paragraphs wrap with a margin of two: joined again, a line
// can be looked for whole.
std::string unwrapped(const std::string& output) {
    return joined_rows(output, "  ");
}

uint16_t word_at(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

void set_word(std::vector<uint8_t>& bytes, size_t at, uint16_t word) {
    bytes[at] = static_cast<uint8_t>(word & 0xFF);
    bytes[at + 1] = static_cast<uint8_t>(word >> 8);
}

// The one place of from in the text file at path changed to to.
void replace_in(const std::string& path, const std::string& from, const std::string& to) {
    std::string text = read_file(path);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << path;
    text.replace(at, from.size(), to);
    write_file(path, text);
}

// An indexed sheet changed as an editor would and saved again.
void edit_indexed(const std::string& path, const std::function<void(IndexedPng&)>& edit) {
    IndexedPng png = read_png_indexed(path);
    ASSERT_GT(png.width, 0u) << path;
    edit(png);
    ASSERT_TRUE(write_png_indexed(path, png));
}

// A tile sheet saved without its palette, as 8-bit RGBA greys, with edit
// applied to the RGBA pixels.
void save_as_rgba(const std::string& path, const std::function<void(std::vector<uint8_t>&)>& edit) {
    uint32_t width = 0;
    std::vector<uint8_t> rgba = decode_png_to_rgba(path, &width);
    ASSERT_FALSE(rgba.empty()) << path;
    edit(rgba);
    ASSERT_TRUE(write_png_rgba(path, width, static_cast<uint32_t>(rgba.size() / 4 / width), rgba));
}

// A map's layer as the CSV of its global tile ids, and back.
struct MapLayer {
    std::string text;  // the whole .tmx
    size_t start = 0;  // where the layer's CSV begins and ends in it
    size_t end = 0;
    std::vector<uint32_t> ids;
};

MapLayer map_layer(const std::string& tmx, const std::string& name) {
    MapLayer layer;
    layer.text = tmx;
    const size_t at = tmx.find("name=\"" + name + "\"");
    layer.start = tmx.find("<data encoding=\"csv\">", at) + 22;
    layer.end = tmx.find("</data>", layer.start);
    std::string csv = tmx.substr(layer.start, layer.end - layer.start);
    for (char& c : csv) c = c == ',' ? ' ' : c;
    std::istringstream in(csv);
    for (uint64_t id; in >> id;) layer.ids.push_back(static_cast<uint32_t>(id));
    return layer;
}

std::string with_layer(const MapLayer& layer) {
    std::string csv = "\n";
    for (size_t i = 0; i < layer.ids.size(); ++i) {
        csv += std::to_string(layer.ids[i]) + (i + 1 < layer.ids.size() ? "," : "");
        if (i % 64 == 63) csv += "\n";
    }
    return layer.text.substr(0, layer.start) + csv + layer.text.substr(layer.end);
}

// Both layers of a map changed by edit(back, front) and saved.
void edit_map(const std::string& path,
              const std::function<void(std::vector<uint32_t>&, std::vector<uint32_t>&)>& edit) {
    MapLayer back = map_layer(read_file(path), "back");
    MapLayer front = map_layer(back.text, "front");
    ASSERT_EQ(back.ids.size(), front.ids.size());
    ASSERT_FALSE(back.ids.empty());
    edit(back.ids, front.ids);
    MapLayer front_after = map_layer(with_layer(back), "front");
    front_after.ids = front.ids;
    write_file(path, with_layer(front_after));
}

// The cell of level tile 0's top-left word, on whichever layer holds it.
uint32_t& first_cell(std::vector<uint32_t>& back, std::vector<uint32_t>& front) {
    return back[0] != 0 ? back[0] : front[0];
}

// Ship Deck's set has 1,061 tiles: each sub-palette's band in its map's
// tileset is 1,072 tiles, whole rows of 16.
constexpr uint32_t kShipDeckBand = 1072;

class Insert : public ::testing::Test {
   public:
    void SetUp() override {
        copy_run_forms(run());
        original = read_bytes(standin_image_path());
        write_bytes(temp.path + "/" + kImageName, original);
    }

    std::string run() const { return temp.path + "/run"; }
    std::string at(const std::string& relative) const { return run() + "/" + relative; }

    ProgramRun insert(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--insert", "run"};
        args.insert(args.end(), extra.begin(), extra.end());
        return run_gfxrip(temp.path, args);
    }

    bool wrote_anything() const {
        return fs::exists(temp.path + "/" + kNewImage) || fs::exists(temp.path + "/" + kPatch);
    }

    // The new image is the stand-in with exactly want's bytes changed, a
    // checksum that holds, and the patch turns the stand-in into it.
    void expect_new_image(const std::vector<uint8_t>& want) {
        const std::vector<uint8_t> made = read_bytes(temp.path + "/" + kNewImage);
        ASSERT_EQ(made.size(), original.size());
        for (size_t i = 0; i < made.size(); ++i) {
            if (i >= 0xFFDC && i < 0xFFE0) continue;
            ASSERT_EQ(made[i], want[i]) << "byte 0x" << std::hex << i;
        }
        uint32_t sum = 0;
        for (uint8_t b : made) sum += b;
        EXPECT_EQ(word_at(made, 0xFFDE), sum & 0xFFFF) << "the checksum";
        EXPECT_EQ(word_at(made, 0xFFDC), (sum & 0xFFFF) ^ 0xFFFF) << "its complement";
        const BpsApplied applied = apply_bps(original, read_bytes(temp.path + "/" + kPatch));
        EXPECT_EQ(applied.problem, "");
        EXPECT_TRUE(applied.target == made) << "the patch does not make the new image";
        EXPECT_TRUE(read_bytes(temp.path + "/" + kImageName) == original) << "IMAGE changed";
    }

    TempFolder temp;
    std::vector<uint8_t> original;
};

TEST_F(Insert, AFolderWithoutEditsWritesNothing) {
    const ProgramRun result = insert();
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.output,
              "No edits in \"run\" (261 files compared with the image): nothing written.\n");
    EXPECT_EQ(result.errors, "");
    EXPECT_FALSE(wrote_anything());
}

struct FormEdit {
    const char* name;
    std::function<void(Insert&)> edit;
    // The stand-in's bytes as the edit must leave them.
    std::function<void(std::vector<uint8_t>&)> expect;
    const char* line;  // the console line that names it
};

class EachForm : public Insert, public ::testing::WithParamInterface<FormEdit> {};

TEST_P(EachForm, ComesBackByteExact) {
    GetParam().edit(*this);
    const ProgramRun result = insert();
    EXPECT_EQ(result.exit_status, 0) << result.output;
    EXPECT_NE(unwrapped(result.output).find(GetParam().line), std::string::npos) << result.output;
    std::vector<uint8_t> want = original;
    GetParam().expect(want);
    expect_new_image(want);
}

// Colour words as the console keeps them: 5 bits a channel, red lowest; bit
// 15 stays the image's.
uint16_t keep_bit15(const std::vector<uint8_t>& image, size_t at, uint16_t colour) {
    return static_cast<uint16_t>((word_at(image, at) & 0x8000) | colour);
}

// The painted forms: level sheets and the maps' coloured tile sheets. Where a
// sheet's pixel comes from is read here from the image's own map words, and
// the expected tile bytes set by the planar layout: a pixel's colour is one
// bit in each of its row's plane bytes 2 row, 2 row + 1, 16 + 2 row and
// 17 + 2 row, at bit 7 - column.
constexpr size_t kShipDeckGfx = standin::offset_of("GFX Files/Levels/Ship Deck.GFX");
constexpr size_t kShipDeckPal = standin::offset_of("PAL Files/Levels/Ship Deck.PAL");
constexpr int kShipDeckTiles = static_cast<int>(
    standin::output_length(standin::extract_job("GFX Files/Levels/Ship Deck.GFX")) / 32);
constexpr int kShipDeckLevelTiles = standin::last_tile_of("Ship Deck") + 1;
static_assert(kShipDeckGfx != 0 && kShipDeckPal != 0 && kShipDeckTiles > 0 &&
              kShipDeckLevelTiles > 0);
constexpr size_t kPlaneBytes[4] = {0, 1, 16, 17};

int tile_pixel(const uint8_t* tile, int column, int row) {
    int index = 0;
    for (int plane = 0; plane < 4; ++plane) {
        index |= ((tile[2 * row + kPlaneBytes[plane]] >> (7 - column)) & 1) << plane;
    }
    return index;
}

void set_tile_pixel(uint8_t* tile, int column, int row, int index) {
    for (int plane = 0; plane < 4; ++plane) {
        uint8_t& byte = tile[2 * row + kPlaneBytes[plane]];
        const uint8_t bit = static_cast<uint8_t>(0x80 >> column);
        byte = static_cast<uint8_t>(((index >> plane) & 1) ? byte | bit : byte & ~bit);
    }
}

// A level sheet's pixel and the tile's pixel its cell draws it from.
struct SheetSpot {
    int x = 0, y = 0;  // on the sheet
    int level_tile = 0, cell_x = 0, cell_y = 0;
    int tile = 0, sub_palette = 0, flip = 0;
    int column = 0, row = 0;  // in the tile, the flips undone
};

SheetSpot spot_at(const uint8_t* tis, int x, int y) {
    SheetSpot s;
    s.x = x;
    s.y = y;
    s.level_tile = (y / 32) * 16 + x / 32;
    s.cell_x = x % 32 / 8;
    s.cell_y = y % 32 / 8;
    const uint16_t word =
        static_cast<uint16_t>(tis[32 * s.level_tile + 2 * (4 * s.cell_y + s.cell_x)] |
                              tis[32 * s.level_tile + 2 * (4 * s.cell_y + s.cell_x) + 1] << 8);
    s.tile = word & 0x3FF;
    s.sub_palette = (word >> 10) & 7;
    s.flip = word >> 14;
    s.column = (s.flip & 1) ? 7 - x % 8 : x % 8;
    s.row = (s.flip & 2) ? 7 - y % 8 : y % 8;
    return s;
}

// Pixel 2,5 of the first cell among level_tiles drawn with exactly flip.
SheetSpot flipped_spot(const uint8_t* tis, int level_tiles, int flip) {
    for (int k = 0; k < level_tiles; ++k) {
        for (int cell = 0; cell < 16; ++cell) {
            const SheetSpot s = spot_at(tis, 32 * (k % 16) + 8 * (cell % 4) + 2,
                                        32 * (k / 16) + 8 * (cell / 4) + 5);
            if (s.flip == flip) return s;
        }
    }
    ADD_FAILURE() << "no cell drawn with flip " << flip;
    return {};
}

std::array<uint8_t, 3> rgb_of(const uint8_t* pal, int k) {
    const int word = pal[2 * k] | pal[2 * k + 1] << 8;
    return {static_cast<uint8_t>((word & 31) << 3), static_cast<uint8_t>(((word >> 5) & 31) << 3),
            static_cast<uint8_t>(((word >> 10) & 31) << 3)};
}

// A colour 1-15 of sub-palette s, not now, that no other colour 1-15 of it
// is alike, so that its value alone names it.
int unique_colour(const uint8_t* pal, int s, int now) {
    for (int k = 1; k < 16; ++k) {
        if (k == now) continue;
        int alike = 0;
        for (int j = 1; j < 16; ++j) alike += rgb_of(pal, 16 * s + j) == rgb_of(pal, 16 * s + k);
        if (alike == 1) return k;
    }
    ADD_FAILURE() << "sub-palette " << s << " has no colour of its own";
    return 1;
}

// The colour a spot is repainted with on a sheet drawn from image's set at
// gfx and palette at pal.
int new_colour(const std::vector<uint8_t>& set, const uint8_t* pal, const SheetSpot& s) {
    return unique_colour(pal, s.sub_palette, tile_pixel(&set[32 * s.tile], s.column, s.row));
}

// Ship Deck's sheet with spot painted (index 16 s + colour), and the image
// with the tile's pixel set to that colour.
void paint_ship_deck(Insert& t, const SheetSpot& s, bool rgba) {
    const std::vector<uint8_t> set(t.original.begin() + kShipDeckGfx,
                                   t.original.begin() + kShipDeckGfx + 32 * kShipDeckTiles);
    const int colour = new_colour(set, &t.original[kShipDeckPal], s);
    ASSERT_LT(s.tile, kShipDeckTiles);
    const std::string sheet = t.at("Resources/Sheets/Ship Deck.png");
    if (!rgba) {
        edit_indexed(sheet, [&](IndexedPng& png) {
            png.indices[512 * s.y + s.x] = static_cast<uint8_t>(16 * s.sub_palette + colour);
        });
        return;
    }
    save_as_rgba(sheet, [&](std::vector<uint8_t>& pixels) {
        const auto rgb = rgb_of(&t.original[kShipDeckPal], 16 * s.sub_palette + colour);
        const size_t p = 4 * (512 * static_cast<size_t>(s.y) + s.x);
        pixels[p] = rgb[0];
        pixels[p + 1] = rgb[1];
        pixels[p + 2] = rgb[2];
        pixels[p + 3] = 255;
    });
}

void expect_ship_deck_paint(std::vector<uint8_t>& image, const SheetSpot& s) {
    const std::vector<uint8_t> set(image.begin() + kShipDeckGfx,
                                   image.begin() + kShipDeckGfx + 32 * kShipDeckTiles);
    set_tile_pixel(&image[kShipDeckGfx + 32 * s.tile], s.column, s.row,
                   new_colour(set, &image[kShipDeckPal], s));
}

SheetSpot ship_deck_spot(const std::vector<uint8_t>& image, int flip) {
    return flip < 0 ? spot_at(&image[kShipDeckTis], 10, 10)
                    : flipped_spot(&image[kShipDeckTis], kShipDeckLevelTiles, flip);
}

// Ship Deck's map's tileset: band b (sub-palette b) holds tile t at tile
// k = b * 1072 + t of the image, 16 tiles a row.
std::pair<int, int> band_pixel(int band, int tile, int column, int row) {
    const int k = band * static_cast<int>(kShipDeckBand) + tile;
    return {8 * (k % 16) + column, 8 * (k / 16) + row};
}

const char kShipDeckLine[] =
    "\"GFX Files/Levels/Ship Deck.GFX\" from \"Resources/Sheets/Ship Deck.png\": 1 tile changed; ";

const FormEdit kFormEdits[] = {
    {"AdobeColourTable",
     [](Insert& t) {
         std::vector<uint8_t> act = read_bytes(t.at("Resources/Palettes/Levels/Kong's Cabin.act"));
         act[0] = 0;
         act[1] = 248;
         act[2] = 0;
         write_bytes(t.at("Resources/Palettes/Levels/Kong's Cabin.act"), act);
     },
     [](std::vector<uint8_t>& image) {
         set_word(image, kKongsCabinPal, keep_bit15(image, kKongsCabinPal, 0x03E0));
     },
     "\"Resources/Palettes/Levels/Kong's Cabin.act\": 1 colour changed."},
    {"LevelSheetPalette",
     [](Insert& t) {
         edit_indexed(t.at("Resources/Sheets/Boss Lairs.png"), [](IndexedPng& png) {
             png.palette[5] = {8, 16, 24};
         });
     },
     [](std::vector<uint8_t>& image) {
         set_word(image, kBossLairsPal + 10, keep_bit15(image, kBossLairsPal + 10, 0x0C41));
     },
     "\"PAL Files/Levels/Boss Lairs.PAL\" from \"Resources/Sheets/Boss Lairs.png\": 1 colour"},
    {"IndexedTileSheet",
     [](Insert& t) {
         // Tile 1's top row, its second pixel, to colour 15.
         edit_indexed(t.at("Resources/Tiles/Backgrounds/Temple BG.png"),
                      [](IndexedPng& png) { png.indices[9] = 15; });
     },
     // Bit 6 of the row's byte in each of the four planes.
     [](std::vector<uint8_t>& image) {
         for (size_t plane_byte : {0, 1, 16, 17}) image[kTempleBgGfx + 32 + plane_byte] |= 0x40;
     },
     "from \"Resources/Tiles/Backgrounds/Temple BG.png\": 1 tile changed."},
    {"RgbTileSheet",
     [](Insert& t) {
         // Tile 16 (second row of tiles), its top-left pixel, to grey 5.
         save_as_rgba(t.at("Resources/Tiles/Backgrounds/Banana Hoard.png"),
                      [](std::vector<uint8_t>& rgba) {
                          const size_t p = 4 * (8 * 128);
                          rgba[p] = rgba[p + 1] = rgba[p + 2] = 85;
                          rgba[p + 3] = 255;
                      });
     },
     // 5 = 0101: planes 0 and 2 set, 1 and 3 clear, at bit 7.
     [](std::vector<uint8_t>& image) {
         const size_t tile = kBananaHoardGfx + 16 * 32;
         image[tile] |= 0x80;
         image[tile + 1] &= 0x7F;
         image[tile + 16] |= 0x80;
         image[tile + 17] &= 0x7F;
     },
     "from \"Resources/Tiles/Backgrounds/Banana Hoard.png\": 1 tile changed."},
    {"LevelSheetPixel",
     [](Insert& t) { paint_ship_deck(t, ship_deck_spot(t.original, -1), false); },
     [](std::vector<uint8_t>& image) { expect_ship_deck_paint(image, ship_deck_spot(image, -1)); },
     kShipDeckLine},
    {"LevelSheetSavedAsRgba",
     [](Insert& t) { paint_ship_deck(t, ship_deck_spot(t.original, -1), true); },
     [](std::vector<uint8_t>& image) { expect_ship_deck_paint(image, ship_deck_spot(image, -1)); },
     kShipDeckLine},
    // The pixel lands mirrored in the tile, as the cell's flips draw it.
    {"LevelSheetCellFlippedLeftToRight",
     [](Insert& t) { paint_ship_deck(t, ship_deck_spot(t.original, 1), false); },
     [](std::vector<uint8_t>& image) { expect_ship_deck_paint(image, ship_deck_spot(image, 1)); },
     kShipDeckLine},
    {"LevelSheetCellFlippedBothWays",
     [](Insert& t) { paint_ship_deck(t, ship_deck_spot(t.original, 3), true); },
     [](std::vector<uint8_t>& image) { expect_ship_deck_paint(image, ship_deck_spot(image, 3)); },
     kShipDeckLine},
    // Tile 5's pixel 2,3 in band 3, sub-palette 3's colours.
    {"ColouredTileSheetBandThree",
     [](Insert& t) {
         const int now = tile_pixel(&t.original[kShipDeckGfx + 32 * 5], 2, 3);
         const int colour = unique_colour(&t.original[kShipDeckPal], 3, now);
         edit_indexed(t.at("Resources/Maps/Ship Deck.png"), [&](IndexedPng& png) {
             const auto [x, y] = band_pixel(3, 5, 2, 3);
             png.indices[128 * static_cast<size_t>(y) + x] = static_cast<uint8_t>(48 + colour);
         });
     },
     [](std::vector<uint8_t>& image) {
         uint8_t* tile = &image[kShipDeckGfx + 32 * 5];
         set_tile_pixel(tile, 2, 3, unique_colour(&image[kShipDeckPal], 3, tile_pixel(tile, 2, 3)));
     },
     "\"GFX Files/Levels/Ship Deck.GFX\" from \"Resources/Maps/Ship Deck.png\": 1 tile changed; "},
    // Three forms of one set, each changing pixels of its own tiles: the
    // .GFX file tile 1,060's first byte, the level sheet and band 3 of the
    // map's tileset as above. Each asks for its own pixels, so all agree.
    {"RawSetLevelSheetAndTilesetAgree",
     [](Insert& t) {
         std::vector<uint8_t> gfx = read_bytes(t.at("GFX Files/Levels/Ship Deck.GFX"));
         gfx[32 * 1060] ^= 0x81;
         write_bytes(t.at("GFX Files/Levels/Ship Deck.GFX"), gfx);
         paint_ship_deck(t, ship_deck_spot(t.original, -1), false);
         const int now = tile_pixel(&t.original[kShipDeckGfx + 32 * 5], 2, 3);
         const int colour = unique_colour(&t.original[kShipDeckPal], 3, now);
         edit_indexed(t.at("Resources/Maps/Ship Deck.png"), [&](IndexedPng& png) {
             const auto [x, y] = band_pixel(3, 5, 2, 3);
             png.indices[128 * static_cast<size_t>(y) + x] = static_cast<uint8_t>(48 + colour);
         });
     },
     [](std::vector<uint8_t>& image) {
         ASSERT_NE(ship_deck_spot(image, -1).tile, 5);
         ASSERT_NE(ship_deck_spot(image, -1).tile, 1060);
         expect_ship_deck_paint(image, ship_deck_spot(image, -1));
         uint8_t* tile = &image[kShipDeckGfx + 32 * 5];
         set_tile_pixel(tile, 2, 3, unique_colour(&image[kShipDeckPal], 3, tile_pixel(tile, 2, 3)));
         image[kShipDeckGfx + 32 * 1060] ^= 0x81;
     },
     "\"GFX Files/Levels/Ship Deck.GFX\" from \"GFX Files/Levels/Ship Deck.GFX\", "
     "\"Resources/Sheets/Ship Deck.png\" and \"Resources/Maps/Ship Deck.png\": 3 tiles changed; "},
};

// Ship Deck's map, level tile 0's first cell edited in each way a map word
// can change; the word comes back with exactly that bit changed.
const FormEdit kMapEdits[] = {
    {"MapTile",
     [](Insert& t) {
         edit_map(t.at("Resources/Maps/Ship Deck.tmx"),
                  [](std::vector<uint32_t>& back, std::vector<uint32_t>& front) {
                      // The tile number's lowest bit, in the id's local part.
                      uint32_t& cell = first_cell(back, front);
                      const uint32_t local = ((cell & 0x0FFFFFFF) - 1) ^ 1;
                      cell = (cell & 0xF0000000) | (local + 1);
                  });
     },
     [](std::vector<uint8_t>& image) { image[kShipDeckTis] ^= 0x01; },
     "\"TIS Files/Ship Deck.TIS\" from \"Resources/Maps/Ship Deck.tmx\": 1 map word changed."},
    {"MapSubPalette",
     [](Insert& t) {
         edit_map(t.at("Resources/Maps/Ship Deck.tmx"),
                  [](std::vector<uint32_t>& back, std::vector<uint32_t>& front) {
                      uint32_t& cell = first_cell(back, front);
                      const uint32_t local = (cell & 0x0FFFFFFF) - 1;
                      const uint32_t band = local / kShipDeckBand;
                      cell += (band % 2 == 0 ? 1 : -1) * static_cast<int>(kShipDeckBand);
                  });
     },
     // Bits 10-12: the lowest bit of the sub-palette.
     [](std::vector<uint8_t>& image) { image[kShipDeckTis + 1] ^= 0x04; },
     "from \"Resources/Maps/Ship Deck.tmx\": 1 map word changed."},
    {"MapHorizontalFlip",
     [](Insert& t) {
         edit_map(t.at("Resources/Maps/Ship Deck.tmx"),
                  [](std::vector<uint32_t>& back, std::vector<uint32_t>& front) {
                      first_cell(back, front) ^= 0x80000000u;
                  });
     },
     [](std::vector<uint8_t>& image) { image[kShipDeckTis + 1] ^= 0x40; },
     "from \"Resources/Maps/Ship Deck.tmx\": 1 map word changed."},
    {"MapVerticalFlip",
     [](Insert& t) {
         edit_map(t.at("Resources/Maps/Ship Deck.tmx"),
                  [](std::vector<uint32_t>& back, std::vector<uint32_t>& front) {
                      first_cell(back, front) ^= 0x40000000u;
                  });
     },
     [](std::vector<uint8_t>& image) { image[kShipDeckTis + 1] ^= 0x80; },
     "from \"Resources/Maps/Ship Deck.tmx\": 1 map word changed."},
    {"MapPriority",
     [](Insert& t) {
         edit_map(t.at("Resources/Maps/Ship Deck.tmx"),
                  [](std::vector<uint32_t>& back, std::vector<uint32_t>& front) {
                      std::swap(back[0], front[0]);
                  });
     },
     [](std::vector<uint8_t>& image) { image[kShipDeckTis + 1] ^= 0x20; },
     "from \"Resources/Maps/Ship Deck.tmx\": 1 map word changed."},
};

INSTANTIATE_TEST_SUITE_P(Maps, EachForm, ::testing::ValuesIn(kMapEdits),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

INSTANTIATE_TEST_SUITE_P(Forms, EachForm, ::testing::ValuesIn(kFormEdits),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

struct Refused {
    const char* name;
    std::function<void(Insert&)> edit;
    const char* line;  // the line that names the file and the reason
};

class EachRefusal : public Insert, public ::testing::WithParamInterface<Refused> {};

TEST_P(EachRefusal, IsNamedAndNothingIsWritten) {
    GetParam().edit(*this);
    const ProgramRun result = insert();
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(unwrapped(result.output).find(GetParam().line), std::string::npos) << result.output;
    EXPECT_FALSE(wrote_anything());
    EXPECT_TRUE(read_bytes(temp.path + "/" + kImageName) == original) << "IMAGE changed";
}

void flip_byte(Insert& t, const std::string& relative, size_t at) {
    std::vector<uint8_t> bytes = read_bytes(t.at(relative));
    bytes[at] ^= 0x01;
    write_bytes(t.at(relative), bytes);
}

const Refused kRefusals[] = {
    // Noise from its first byte on: far more than the set's stream can hold.
    {"CompressedSetThatCannotFit",
     [](Insert& t) {
         std::vector<uint8_t> gfx = read_bytes(t.at("GFX Files/Levels/Water Corals.GFX"));
         uint32_t s = 99;
         for (size_t k = 0; k < 3000; ++k) {
             s = s * 1103515245u + 12345u;
             gfx[k] = static_cast<uint8_t>(s >> 16);
         }
         write_bytes(t.at("GFX Files/Levels/Water Corals.GFX"), gfx);
     },
     "\"GFX Files/Levels/Water Corals.GFX\": the edited set needs "},
    {"WrongSize",
     [](Insert& t) {
         std::vector<uint8_t> pal = read_bytes(t.at("PAL Files/Levels/Jungles.PAL"));
         pal.pop_back();
         write_bytes(t.at("PAL Files/Levels/Jungles.PAL"), pal);
     },
     "\"PAL Files/Levels/Jungles.PAL\": 255 bytes, where \"Jungles.PAL\" takes 256."},
    // Read no further than a byte past its size: not said as the size it
    // was cut to.
    {"LargerRawFile",
     [](Insert& t) {
         write_bytes(t.at("PAL Files/Levels/Jungles.PAL"), std::vector<uint8_t>(10 << 20, 1));
     },
     "\"PAL Files/Levels/Jungles.PAL\": more than 256 bytes, where \"Jungles.PAL\" takes 256."},
    {"WrongColourCount",
     [](Insert& t) {
         const std::string path = t.at("Resources/Palettes/Levels/Temples.gpl");
         std::string text = read_file(path);
         text.erase(text.rfind('\n', text.size() - 2) + 1);
         write_file(path, text);
     },
     "\"Resources/Palettes/Levels/Temples.gpl\": 127 colours, not 128."},
    {"PixelIndexOutsideTheSet",
     [](Insert& t) {
         edit_indexed(t.at("Resources/Tiles/Map/Map Icons.png"),
                      [](IndexedPng& png) { png.indices[128 * 3 + 5] = 20; });
     },
     "\"Resources/Tiles/Map/Map Icons.png\": pixel 5,3 has index 20; a tile's pixels are "
     "colours 0 to 15."},
    {"ColourOutsideTheSet",
     [](Insert& t) {
         save_as_rgba(t.at("Resources/Tiles/Map/Map Icons.png"), [](std::vector<uint8_t>& rgba) {
             rgba[0] = 1;
             rgba[1] = 2;
             rgba[2] = 3;
             rgba[3] = 255;
         });
     },
     "\"Resources/Tiles/Map/Map Icons.png\": pixel 0,0 is #010203, not one of the sheet's "
     "16 greys."},
    // Ship Deck has 125 level tiles: slots 125 to 127 of its sheet are filler.
    {"LevelSheetFillerCell",
     [](Insert& t) {
         edit_indexed(t.at("Resources/Sheets/Ship Deck.png"),
                      [](IndexedPng& png) { png.indices[512 * 226 + 419] = 1; });
     },
     "\"Resources/Sheets/Ship Deck.png\": level tile 125, cell 0,0, pixel 3,2 (419,226 on the "
     "sheet) is painted, but the set has 125 level tiles: a filler cell after the last does not "
     "go back."},
    // Band 0's tile 1065 (row 66, column 9), past the set's 1,061.
    {"ColouredTileSheetPastTheSet",
     [](Insert& t) {
         edit_indexed(t.at("Resources/Maps/Ship Deck.png"),
                      [](IndexedPng& png) { png.indices[128 * 528 + 72] = 1; });
     },
     "\"Resources/Maps/Ship Deck.png\": tile 1065 in band 0, pixel 0,0 (72,528 on the image) is "
     "painted, but the set has 1061 tiles: a tile past its last does not go back."},
    {"WrongSheetSize",
     [](Insert& t) {
         edit_indexed(t.at("Resources/Tiles/Map/Map Icons.png"), [](IndexedPng& png) {
             png.height -= 8;
             png.indices.resize(size_t{png.width} * png.height);
         });
     },
     "\"Resources/Tiles/Map/Map Icons.png\": 128x104 pixels, not 128x112."},
    {"Unreadable",
     [](Insert& t) {
         fs::remove(t.at("TIS Files/Forests.TIS"));
         fs::create_directory(t.at("TIS Files/Forests.TIS"));
     },
     "\"TIS Files/Forests.TIS\": could not be read (Is a directory)."},
    {"AnotherImagesFolder",
     [](Insert& t) {
         std::string manifest = read_file(t.at("manifest.json"));
         const std::string key = "\"crc32_without_copier_header\": \"";
         const size_t at = manifest.find(key);
         ASSERT_NE(at, std::string::npos);
         manifest[at + key.size()] = manifest[at + key.size()] == '0' ? '1' : '0';
         write_file(t.at("manifest.json"), manifest);
     },
     "\"run\" was written from \"../Donkey Kong Country (U) (V1.0) [!].smc\" (CRC-32 "},
    // A link planted in place of a form, to a file outside the folder that
    // the user may not even be able to read: refused by its name, and
    // nothing of the file it leads to is shown.
    {"LinkLeadingOutOfTheFolder",
     [](Insert& t) {
         write_bytes(t.temp.path + "/secret.PAL", std::vector<uint8_t>(256, 0x5A));
         fs::remove(t.at("PAL Files/Levels/Jungles.PAL"));
         fs::create_symlink("../../../secret.PAL", t.at("PAL Files/Levels/Jungles.PAL"));
     },
     "\"PAL Files/Levels/Jungles.PAL\": could not be read (it is a link that leads out of the "
     "folder)."},
    // A record of any size or shape costs no more than its bound, and one
    // with values of the wrong type is named as not a record.
    {"HugeManifest",
     [](Insert& t) {
         write_file(t.at("manifest.json"), "{" + std::string(size_t{16} << 20, ' ') + "}");
     },
     "\"run/manifest.json\" is larger than any gfxrip record (4 MiB): nothing written."},
    {"ManifestOfWrongTypes",
     [](Insert& t) {
         write_file(t.at("manifest.json"),
                    "{\"program\": \"gfxrip\", \"image\": {\"crc32_without_copier_header\": 7, "
                    "\"copier_header\": \"no\", \"crc32\": [1]}}");
     },
     "\"run/manifest.json\" is not a gfxrip record that gives its image's CRC-32: nothing "
     "written."},
    {"NoManifest", [](Insert& t) { fs::remove(t.at("manifest.json")); },
     "\"run\" holds no manifest.json, so nothing says which image its files came from: "
     "nothing written."},
};

const Refused kMapRefusals[] = {
    {"CellInBothLayers",
     [](Insert& t) {
         edit_map(t.at("Resources/Maps/Ship Deck.tmx"),
                  [](std::vector<uint32_t>& back, std::vector<uint32_t>& front) {
                      back[64 + 1] = front[64 + 1] = back[64 + 1] | front[64 + 1];
                  });
     },
     "\"Resources/Maps/Ship Deck.tmx\": level tile 0, cell 1,1 is in both layers."},
    {"CellInNeitherLayer",
     [](Insert& t) {
         edit_map(t.at("Resources/Maps/Ship Deck.tmx"),
                  [](std::vector<uint32_t>& back, std::vector<uint32_t>& front) {
                      back[4] = front[4] = 0;
                  });
     },
     "\"Resources/Maps/Ship Deck.tmx\": level tile 1, cell 0,0 is in neither layer."},
    {"RotatedCell",
     [](Insert& t) {
         edit_map(t.at("Resources/Maps/Ship Deck.tmx"),
                  [](std::vector<uint32_t>& back, std::vector<uint32_t>& front) {
                      first_cell(back, front) |= 0x20000000u;
                  });
     },
     "\"Resources/Maps/Ship Deck.tmx\": level tile 0, cell 0,0 is rotated (Tiled's diagonal "
     "flip), which the console cannot draw."},
    {"HexagonalRotation",
     [](Insert& t) {
         edit_map(t.at("Resources/Maps/Ship Deck.tmx"),
                  [](std::vector<uint32_t>& back, std::vector<uint32_t>& front) {
                      first_cell(back, front) |= 0x10000000u;
                  });
     },
     "\"Resources/Maps/Ship Deck.tmx\": level tile 0, cell 0,0 carries Tiled's flag for a "
     "hexagonal map's rotation, which the console cannot draw."},
    // The cells are read against the tileset gfxrip wrote: another file, an
    // embedded tileset or another first id would read them against the
    // wrong tiles.
    {"AnotherTileset",
     [](Insert& t) {
         replace_in(t.at("Resources/Maps/Ship Deck.tmx"), "source=\"Ship Deck.tsx\"",
                    "source=\"Jungles.tsx\"");
     },
     "\"Resources/Maps/Ship Deck.tmx\": does not use the tileset gfxrip wrote beside it (\"Ship "
     "Deck.tsx\"); its cells can only be read against that one."},
    {"EmbeddedTileset",
     [](Insert& t) {
         replace_in(t.at("Resources/Maps/Ship Deck.tmx"), "source=\"Ship Deck.tsx\"/>",
                    "name=\"Ship Deck\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"8576\" "
                    "columns=\"16\"><image source=\"Jungles.png\" width=\"128\" "
                    "height=\"4288\"/></tileset>");
     },
     "\"Resources/Maps/Ship Deck.tmx\": does not use the tileset gfxrip wrote beside it"},
    {"AnotherFirstId",
     [](Insert& t) {
         replace_in(t.at("Resources/Maps/Ship Deck.tmx"), "firstgid=\"1\"", "firstgid=\"2\"");
     },
     "\"Resources/Maps/Ship Deck.tmx\": gives its tileset the first id 2, not 1 as gfxrip wrote "
     "it."},
    // A page of text as a layer's name is not echoed whole.
    {"LongLayerName",
     [](Insert& t) {
         replace_in(t.at("Resources/Maps/Ship Deck.tmx"), "name=\"front\"",
                    "name=\"" + std::string(3000, 'x') + "\"");
     },
     "\"Resources/Maps/Ship Deck.tmx\": holds a layer "
     "\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\"; "
     "its cells are read from the layers \"back\" and \"front\" only."},
    {"TileOutsideTheSet",
     [](Insert& t) {
         edit_map(t.at("Resources/Maps/Ship Deck.tmx"),
                  [](std::vector<uint32_t>& back, std::vector<uint32_t>& front) {
                      first_cell(back, front) = 1 + 1065;  // past the 1,061 tiles, in the band
                  });
     },
     "\"Resources/Maps/Ship Deck.tmx\": level tile 0, cell 0,0 names tile 1065, outside the "
     "set's 1061."},
    {"MapSizeChanged",
     [](Insert& t) {
         const std::string path = t.at("Resources/Maps/Ship Deck.tmx");
         std::string tmx = read_file(path);
         tmx.replace(tmx.find("width=\"64\""), 10, "width=\"65\"");
         write_file(path, tmx);
     },
     "\"Resources/Maps/Ship Deck.tmx\": is no longer an orthogonal map of 64x32 cells of 8x8: "
     "its size cannot change."},
    {"MapAndTisFileDisagree",
     [](Insert& t) {
         edit_map(t.at("Resources/Maps/Ship Deck.tmx"),
                  [](std::vector<uint32_t>& back, std::vector<uint32_t>& front) {
                      first_cell(back, front) ^= 0x80000000u;
                  });
         flip_byte(t, "TIS Files/Ship Deck.TIS", 1);
     },
     "\"Resources/Maps/Ship Deck.tmx\": edited differently from \"TIS Files/Ship Deck.TIS\", "
     "another form of \"Ship Deck.TIS\"."},
    {"TwoMapsOfOneTisFileDisagree",
     [](Insert& t) {
         for (const char* map :
              {"Resources/Maps/Caves - Brown.tmx", "Resources/Maps/Caves - Green.tmx"}) {
             const bool brown = std::string(map).find("Brown") != std::string::npos;
             edit_map(t.at(map),
                      [brown](std::vector<uint32_t>& back, std::vector<uint32_t>& front) {
                          first_cell(back, front) ^= brown ? 0x80000000u : 0x40000000u;
                      });
         }
     },
     "\"Resources/Maps/Caves - Green.tmx\": edited differently from \"Resources/Maps/Caves - "
     "Brown.tmx\", another form of \"Caves.TIS\"."},
};

INSTANTIATE_TEST_SUITE_P(MapRefusals, EachRefusal, ::testing::ValuesIn(kMapRefusals),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

INSTANTIATE_TEST_SUITE_P(Refusals, EachRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Every reason is listed, and the edits that could go back are not written
// either; the whole transcript is golden.
TEST_F(Insert, ListsEveryReasonAndWritesNoneOfTheEdits) {
    flip_byte(*this, "TIS Files/Ship Deck.TIS", 6);
    flip_byte(*this, "TIS Files/Ship Deck.TIS", 4001 - 5);
    flip_byte(*this, "GFX Files/Levels/Jungles.GFX", 64);
    flip_byte(*this, "PAL Files/Levels/Ice Caves.PAL", 40);
    const ProgramRun result = insert();
    EXPECT_EQ(result.exit_status, 1);
    expect_golden("insert_refused.txt", result.output);
    EXPECT_FALSE(wrote_anything());
}

TEST_F(Insert, SaysWhatADryRunWouldWriteAndWritesNothing) {
    flip_byte(*this, "TIS Files/Ship Deck.TIS", 6);
    const ProgramRun result = insert({"--dry-run"});
    EXPECT_EQ(result.exit_status, 0);
    expect_golden("insert_dry_run.txt", result.output);
    EXPECT_FALSE(wrote_anything());
}

// A copier header stays on the new image; the patch is made between the
// images without it, as patches are shared.
TEST_F(Insert, KeepsACopierHeaderAndPatchesTheImageWithout) {
    std::vector<uint8_t> headered(512, 0xA5);
    headered.insert(headered.end(), original.begin(), original.end());
    write_bytes(temp.path + "/headered.smc", headered);
    flip_byte(*this, "TIS Files/Ship Deck.TIS", 6);
    const ProgramRun result = run_gfxrip(
        temp.path, {"--insert", "run", "-o", "new/headered (edited).smc", "headered.smc"});
    EXPECT_EQ(result.exit_status, 0) << result.output;
    expect_golden("insert_headered.txt", result.output);
    const std::vector<uint8_t> made = read_bytes(temp.path + "/new/headered (edited).smc");
    ASSERT_EQ(made.size(), headered.size());
    EXPECT_TRUE(std::equal(made.begin(), made.begin() + 512, headered.begin()));
    const std::vector<uint8_t> rom(made.begin() + 512, made.end());
    EXPECT_EQ(rom[kShipDeckTis + 6], original[kShipDeckTis + 6] ^ 0x01);
    const BpsApplied applied =
        apply_bps(original, read_bytes(temp.path + "/new/headered (edited).bps"));
    EXPECT_EQ(applied.problem, "");
    EXPECT_TRUE(applied.target == rom);
    EXPECT_TRUE(read_bytes(temp.path + "/headered.smc") == headered) << "IMAGE changed";
}

}  // namespace

namespace {

// Script-Fu that loads path, sets each pixel given (x, y, index) and exports
// it again as PNG over itself, as a user does in GIMP.
std::string gimp_edit(const std::string& path, const std::vector<std::array<int, 3>>& pixels) {
    std::string script = "(let* ((image (car (gimp-file-load RUN-NONINTERACTIVE \"" + path +
                         "\" \"" + path +
                         "\"))) (drawable (car (gimp-image-get-active-drawable image))))";
    for (const auto& p : pixels) {
        // An indexed image with tRNS is index and alpha in GIMP.
        script += " (gimp-drawable-set-pixel drawable " + std::to_string(p[0]) + " " +
                  std::to_string(p[1]) + " 2 #(" + std::to_string(p[2]) + " 255))";
    }
    return script + " (file-png-save-defaults RUN-NONINTERACTIVE image drawable \"" + path +
           "\" \"" + path + "\") (gimp-image-delete image))";
}

// Script-Fu that loads an indexed sheet, converts it to RGB, paints pixel
// (x, y) opaque in rgb and exports it over itself: RGBA, as GIMP keeps the
// sheet's transparency in an alpha channel.
std::string gimp_paint_in_rgb(const std::string& path, int x, int y,
                              const std::array<uint8_t, 3>& rgb) {
    return "(let* ((image (car (gimp-file-load RUN-NONINTERACTIVE \"" + path + "\" \"" + path +
           "\"))) (drawable (car (gimp-image-get-active-drawable image)))) "
           "(gimp-image-convert-rgb image) (gimp-drawable-set-pixel drawable " +
           std::to_string(x) + " " + std::to_string(y) + " 4 #(" + std::to_string(rgb[0]) + " " +
           std::to_string(rgb[1]) + " " + std::to_string(rgb[2]) +
           " 255)) (file-png-save-defaults RUN-NONINTERACTIVE image drawable \"" + path + "\" \"" +
           path + "\") (gimp-image-delete image))";
}

// GIMP 2.10 itself loads sheets and exports them again: unchanged, a level
// sheet, a tile sheet and a coloured tile sheet read back as no edit (every
// index and colour kept); with pixels painted, on a tile sheet or in a band
// of a coloured tile sheet, the tiles come back as the planes say. A GIMP palette
// edited in GIMP and saved by it comes back as its colour word. In the same
// session, in copies of the folder of their own: a level tile painted on a
// level sheet in a colour of its sub-palette goes back and re-extracts in the
// tile sheet and in every level tile that draws that 8x8 tile; one painted
// in a colour of another sub-palette is refused; a compressed set's level
// sheet converted to RGB, painted and exported goes back into its stream.
TEST_F(Insert, SheetsAndPalettesEditedInGimpComeBack) {
    if (std::system("command -v gimp-console-2.10 >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "gimp-console-2.10 is not installed (scripts/setup.sh --tests)";
    }
    // A profile of GIMP's own with the palette among the user's palettes,
    // which GIMP saves back where it found them when it quits. Its other
    // writable data folders must exist, or GIMP saves nothing.
    const std::string profile = temp.path + "/.config/GIMP/2.10";
    for (const char* folder : {"palettes", "brushes", "dynamics", "gradients", "patterns",
                               "tool-presets", "mypaint-brushes", "fonts"}) {
        fs::create_directories(profile + "/" + folder);
    }
    const std::string gpl = at("Resources/Palettes/Levels/Jungles.gpl");
    fs::copy_file(gpl, profile + "/palettes/Jungles.gpl");
    for (const char* folder : {"paint", "refuse", "rgb"}) copy_run_forms(temp.path + "/" + folder);
    // Ship Deck's level tile 0, cell 1,1, pixel 2,2: a colour of its own
    // sub-palette, and one of another that its own does not hold.
    const SheetSpot spot = ship_deck_spot(original, -1);
    const uint8_t* ship_pal = &original[kShipDeckPal];
    const std::vector<uint8_t> ship_set(original.begin() + kShipDeckGfx,
                                        original.begin() + kShipDeckGfx + 32 * kShipDeckTiles);
    const int painted = new_colour(ship_set, ship_pal, spot);
    int foreign = -1;
    for (int k = 1; k < 128 && foreign < 0; ++k) {
        bool held = k / 16 == spot.sub_palette || k % 16 == 0;
        for (int j = 1; j < 16; ++j)
            held = held || rgb_of(ship_pal, 16 * spot.sub_palette + j) == rgb_of(ship_pal, k);
        if (!held) foreign = k;
    }
    ASSERT_GE(foreign, 0);
    // Temples' level tile 0, the same pixel, in RGB.
    const std::vector<uint8_t> temples_tis = read_bytes(at("TIS Files/Temples.TIS"));
    const std::vector<uint8_t> temples_pal = read_bytes(at("PAL Files/Levels/Temples.PAL"));
    const std::vector<uint8_t> temples_set = read_bytes(at("GFX Files/Levels/Temples.GFX"));
    const SheetSpot temples_spot = spot_at(temples_tis.data(), 10, 10);
    const int temples_colour = new_colour(temples_set, temples_pal.data(), temples_spot);
    // Ship Deck's tile 1, pixel 1,0, in band 2 of its map's coloured tile
    // sheet: a colour of sub-palette 2.
    const int band_colour =
        unique_colour(&original[kShipDeckPal], 2, tile_pixel(&original[kShipDeckGfx + 32], 1, 0));
    const std::pair<int, int> band_spot = band_pixel(2, 1, 1, 0);

    std::string command = "cd " + shell_quoted(run()) + " && HOME=" + shell_quoted(temp.path) +
                          " gimp-console-2.10 -i";
    for (const std::string& script :
         {gimp_edit("Resources/Sheets/Boss Lairs.png", {}),
          gimp_edit("Resources/Tiles/Levels/Jungles.png", {}),
          // Tile 1's top row: its second pixel to 15, its first to 3.
          gimp_edit("Resources/Tiles/Backgrounds/Temple BG.png", {{9, 0, 15}, {8, 0, 3}}),
          // Coloured tile sheets: a compressed set's saved again as it was,
          // and a pixel of a band painted.
          gimp_edit("Resources/Maps/Temples.png", {}),
          gimp_edit("Resources/Maps/Ship Deck.png",
                    {{band_spot.first, band_spot.second, 16 * 2 + band_colour}}),
          gimp_edit("../paint/Resources/Sheets/Ship Deck.png",
                    {{10, 10, 16 * spot.sub_palette + painted}}),
          gimp_edit("../refuse/Resources/Sheets/Ship Deck.png", {{10, 10, foreign}}),
          gimp_paint_in_rgb(
              "../rgb/Resources/Sheets/Temples.png", 10, 10,
              rgb_of(temples_pal.data(), 16 * temples_spot.sub_palette + temples_colour))}) {
        command += " -b " + shell_quoted(script);
    }
    // Colour 3 of the palette to the brightest red the console shows, as the
    // palette editor sets it.
    command += " -b " + shell_quoted("(gimp-palette-entry-set-color \"Jungles\" 3 '(248 0 0))");
    command += " -b '(gimp-quit 0)' >" + shell_quoted(temp.path + "/gimp.log") + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << read_file(temp.path + "/gimp.log");
    const std::string saved = read_file(profile + "/palettes/Jungles.gpl");
    ASSERT_NE(saved.find("248   0   0"), std::string::npos) << "GIMP did not save the palette:\n"
                                                            << read_file(temp.path + "/gimp.log");
    write_file(gpl, saved);

    const ProgramRun result = insert();
    EXPECT_EQ(result.exit_status, 0) << result.output;
    const std::string lines = unwrapped(result.output);
    size_t written_back = 0;
    for (size_t at = lines.find("Into the new image:"); at != std::string::npos;
         at = lines.find("Into the new image:", at + 1)) {
        ++written_back;
    }
    EXPECT_EQ(written_back, 3u)
        << "only the painted sheet, the painted coloured tile sheet and the palette are edits:\n"
        << result.output;
    EXPECT_NE(lines.find("\"GFX Files/Levels/Ship Deck.GFX\" from "
                         "\"Resources/Maps/Ship Deck.png\": 1 tile changed"),
              std::string::npos)
        << result.output;
    EXPECT_NE(lines.find("\"PAL Files/Levels/Jungles.PAL\" from "
                         "\"Resources/Palettes/Levels/Jungles.gpl\": 1 colour changed."),
              std::string::npos)
        << result.output;
    EXPECT_NE(unwrapped(result.output)
                  .find("\"GFX Files/Backgrounds/Temple BG.GFX\" from "
                        "\"Resources/Tiles/Backgrounds/Temple BG.png\": 1 tile changed."),
              std::string::npos)
        << result.output;
    std::vector<uint8_t> want = original;
    // 15 = 1111 at bit 6 of every plane; 3 = 0011 at bit 7: planes 0 and 1
    // set, 2 and 3 clear.
    const size_t tile = kTempleBgGfx + 32;
    for (size_t plane_byte : {0, 1, 16, 17}) want[tile + plane_byte] |= 0x40;
    want[tile] |= 0x80;
    want[tile + 1] |= 0x80;
    want[tile + 16] &= 0x7F;
    want[tile + 17] &= 0x7F;
    // Pure red: red 31, green and blue 0.
    set_word(want, kJunglesPal + 6, keep_bit15(original, kJunglesPal + 6, 0x001F));
    set_tile_pixel(&want[kShipDeckGfx + 32], 1, 0, band_colour);
    expect_new_image(want);

    const std::string edited = fs::path(kNewImage).filename().string();
    ProgramRun refused = run_gfxrip(temp.path, {"--insert", "refuse"});
    EXPECT_EQ(refused.exit_status, 1) << refused.output;
    EXPECT_NE(unwrapped(refused.output)
                  .find("\"Resources/Sheets/Ship Deck.png\": " +
                        std::string("level tile 0, cell 1,1, pixel 2,2 (10,10 on the sheet) is ")),
              std::string::npos)
        << refused.output;
    EXPECT_FALSE(fs::exists(temp.path + "/refuse/" + edited));

    ProgramRun in_rgb = run_gfxrip(temp.path, {"--insert", "rgb"});
    ASSERT_EQ(in_rgb.exit_status, 0) << in_rgb.output;
    EXPECT_NE(unwrapped(in_rgb.output).find("\"GFX Files/Levels/Temples.GFX\" re-encoded: "),
              std::string::npos)
        << in_rgb.output;
    rom_load(read_bytes(temp.path + "/rgb/" + edited));
    standin::ExtractJob temples{};
    for (const standin::ExtractJob& job : standin::kGraphicsJobs) {
        if (std::string(job.path) == "GFX Files/Levels/Temples.GFX") temples = job;
    }
    const RoutineRun decompressed = run_routine(static_cast<int32_t>(temples.offset),
                                                static_cast<size_t>(temples.size), 20'000'000);
    std::vector<uint8_t> temples_want = temples_set;
    set_tile_pixel(&temples_want[32 * temples_spot.tile], temples_spot.column, temples_spot.row,
                   temples_colour);
    EXPECT_TRUE(decompressed.output == temples_want) << "Temples.GFX as the new image holds it";

    // The painted image's Ship Deck drawn again as a run draws it (a copy's
    // bytes, render's own sheets; no whole run): the tile sheet and every
    // level tile that draws the tile show the new colour.
    ProgramRun painted_in = run_gfxrip(temp.path, {"--insert", "paint"});
    ASSERT_EQ(painted_in.exit_status, 0) << painted_in.output;
    EXPECT_NE(unwrapped(painted_in.output).find(kShipDeckLine), std::string::npos)
        << painted_in.output;
    const std::vector<uint8_t> made = read_bytes(temp.path + "/paint/" + edited);
    ASSERT_EQ(made.size(), original.size());
    TileSetInputs in;
    in.gfx.assign(made.begin() + kShipDeckGfx, made.begin() + kShipDeckGfx + 32 * kShipDeckTiles);
    in.tis.assign(made.begin() + kShipDeckTis,
                  made.begin() + kShipDeckTis + 32 * kShipDeckLevelTiles);
    in.pal.assign(made.begin() + kShipDeckPal, made.begin() + kShipDeckPal + 256);
    in.images = kShipDeckLevelTiles;
    IndexedImage tiles, sheet;
    ASSERT_EQ(make_graphics_sheet(in.gfx, tiles), "");
    EXPECT_EQ(tiles.pixels[static_cast<size_t>(tiles.width) * (8 * (spot.tile / 16) + spot.row) +
                           8 * (spot.tile % 16) + spot.column],
              painted);
    std::vector<std::string> notes;
    fit_tile_set_inputs({"TIS", "GFX", "PAL"}, in, notes);
    ASSERT_EQ(make_sheet(in.images, in.pal, sheet), "");
    for (int k = 0; k < in.images; ++k) place_on_sheet(sheet, in, k);
    int showing = 0;
    for (int k = 0; k < kShipDeckLevelTiles; ++k) {
        for (int cell = 0; cell < 16; ++cell) {
            const int x0 = 32 * (k % 16) + 8 * (cell % 4);
            const int y0 = 32 * (k / 16) + 8 * (cell / 4);
            const SheetSpot s = spot_at(&original[kShipDeckTis], x0, y0);
            if (s.tile != spot.tile) continue;
            const int x = x0 + ((s.flip & 1) ? 7 - spot.column : spot.column);
            const int y = y0 + ((s.flip & 2) ? 7 - spot.row : spot.row);
            EXPECT_EQ(sheet.pixels[512 * static_cast<size_t>(y) + x], 16 * s.sub_palette + painted)
                << "level tile " << k << ", cell " << cell;
            ++showing;
        }
    }
    EXPECT_GE(showing, 1);
}

// A map loaded and saved again by Tiled itself is no edit; one saved with
// zlib-compressed layers neither.
TEST_F(Insert, MapsSavedAgainByTiledAreNoEdit) {
    if (!fs::exists("/usr/bin/tiled")) {
        GTEST_SKIP() << "tiled is not installed (scripts/setup.sh --tests installs it)";
    }
    for (const char* map : {"Ship Deck", "Caves - Purple"}) {
        const std::string path = at(std::string("Resources/Maps/") + map + ".tmx");
        const std::string command =
            "cd " + shell_quoted(run() + "/Resources/Maps") +
            " && QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + shell_quoted(temp.path) +
            " timeout 60 tiled --export-map tmx " + shell_quoted(path) + " saved.tmx >" +
            shell_quoted(temp.path + "/tiled.log") + " 2>&1 && mv saved.tmx " + shell_quoted(path);
        ASSERT_EQ(std::system(command.c_str()), 0) << read_file(temp.path + "/tiled.log");
        ASSERT_NE(read_file(path).find("tiledversion"), std::string::npos)
            << "Tiled did not write the map";
    }
    // Layers as zlib-compressed base64, as Tiled writes them when asked.
    const std::string ship = at("Resources/Maps/Ship Deck.tmx");
    std::string tmx = read_file(ship);
    const MapLayer back = map_layer(tmx, "back");
    std::vector<uint8_t> raw;
    for (uint32_t id : back.ids) {
        for (int i = 0; i < 4; ++i) raw.push_back(static_cast<uint8_t>(id >> (8 * i)));
    }
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packed_size);
    ASSERT_EQ(compress(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size())),
              Z_OK);
    packed.resize(packed_size);
    static const char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string base64;
    for (size_t i = 0; i < packed.size(); i += 3) {
        const uint32_t n = packed[i] << 16 | (i + 1 < packed.size() ? packed[i + 1] << 8 : 0) |
                           (i + 2 < packed.size() ? packed[i + 2] : 0);
        base64 += kDigits[n >> 18 & 63];
        base64 += kDigits[n >> 12 & 63];
        base64 += i + 1 < packed.size() ? kDigits[n >> 6 & 63] : '=';
        base64 += i + 2 < packed.size() ? kDigits[n & 63] : '=';
    }
    const size_t data = tmx.rfind("<data encoding=\"csv\">", back.start);
    tmx = tmx.substr(0, data) + "<data encoding=\"base64\" compression=\"zlib\">" + base64 +
          tmx.substr(back.end);
    write_file(ship, tmx);

    const ProgramRun result = insert();
    EXPECT_EQ(result.exit_status, 0) << result.output;
    EXPECT_EQ(result.output.find("No edits in \"run\""), 0u) << result.output;
    EXPECT_FALSE(wrote_anything());
}

}  // namespace

namespace {

// What stands at -o (or where its patch goes) and is not a file: refused
// before a form is read, and it is still what it was. A rename would have
// put a file in its place.
struct NotAFile {
    const char* name;
    const char* at;  // made in the test's folder; -o is always "out.smc"
    std::function<std::string(const std::string& path)> make;  // "" or why it cannot be made
    mode_t kind;
    const char* line;
};

const NotAFile kNotFiles[] = {
    {"Folder", "out.smc",
     [](const std::string& path) { return fs::create_directory(path) ? "" : "mkdir"; }, S_IFDIR,
     "Cannot write the new image as \"out.smc\": it is a folder: nothing written."},
    {"NamedPipe", "out.smc",
     [](const std::string& path) { return mkfifo(path.c_str(), 0600) == 0 ? "" : "mkfifo"; },
     S_IFIFO, "Cannot write the new image as \"out.smc\": it is a named pipe, not a file"},
    {"LinkToADevice", "out.smc",
     [](const std::string& path) {
         return symlink("/dev/null", path.c_str()) == 0 ? "" : "symlink";
     },
     S_IFLNK, "Cannot write the new image as \"out.smc\": it is a symbolic link, not a file"},
    {"PatchOnANamedPipe", "out.bps",
     [](const std::string& path) { return mkfifo(path.c_str(), 0600) == 0 ? "" : "mkfifo"; },
     S_IFIFO, "Cannot write its patch as \"out.bps\": it is a named pipe, not a file"},
    // /dev/null's own numbers, made where the test may remove it.
    {"Device", "out.smc",
     [](const std::string& path) -> std::string {
         if (geteuid() != 0) return "mknod needs root";
         return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 ? "" : "mknod refused";
     },
     S_IFCHR, "Cannot write the new image as \"out.smc\": it is a character device, not a file"},
};

class EachNotAFile : public Insert, public ::testing::WithParamInterface<NotAFile> {};

TEST_P(EachNotAFile, IsRefusedAndStaysWhatItWas) {
    const NotAFile& c = GetParam();
    const std::string path = temp.path + "/" + c.at;
    if (const std::string skip = c.make(path); !skip.empty()) GTEST_SKIP() << skip;
    flip_byte(*this, "TIS Files/Ship Deck.TIS", 6);
    const ProgramRun result = insert({"-o", "out.smc"});
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(unwrapped(result.output).find(c.line), std::string::npos) << result.output;
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & S_IFMT, c.kind);
    for (const char* other : {"out.smc", "out.bps"}) {
        if (std::string(other) != c.at) {
            EXPECT_FALSE(fs::exists(temp.path + "/" + other)) << other;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, EachNotAFile, ::testing::ValuesIn(kNotFiles),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// An open descriptor of folder holding its exclusive lock, as a run holds it.
struct HeldLock {
    explicit HeldLock(const std::string& folder)
        : fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0) << folder;
    }
    ~HeldLock() { close(fd); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    int fd;
};

// An extraction writing into FOLDER, or another insert writing its pair
// where this one goes, holds the lock: the run is refused and writes
// nothing.
TEST_F(Insert, IsRefusedWhileAnotherRunHoldsTheFolderOrTheOutputs) {
    flip_byte(*this, "TIS Files/Ship Deck.TIS", 6);
    {
        const HeldLock held(run());
        const ProgramRun result = insert();
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(unwrapped(result.output),
                  "Cannot use \"run\": another gfxrip run is writing there: nothing written.\n");
        EXPECT_FALSE(wrote_anything());
    }
    fs::create_directory(temp.path + "/new");
    {
        const HeldLock held(temp.path + "/new");
        const ProgramRun result = insert({"-o", "new/x.smc"});
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_NE(unwrapped(result.output)
                      .find("Cannot write into \"new\": another gfxrip run is writing there: "
                            "nothing written."),
                  std::string::npos)
            << result.output;
        EXPECT_TRUE(fs::is_empty(temp.path + "/new"));
    }
    EXPECT_EQ(insert({"-o", "new/x.smc"}).exit_status, 0) << "once the lock is gone";
}

// An earlier result of --insert from this image is replaced, both files;
// a file of the user's where either goes is not, and is named.
TEST_F(Insert, ReplacesOnlyAnEarlierResultFromTheSameImage) {
    flip_byte(*this, "TIS Files/Ship Deck.TIS", 6);
    ASSERT_EQ(insert().exit_status, 0);
    flip_byte(*this, "GFX Files/Map/Map Icons.GFX", 100);
    const ProgramRun again = insert();
    EXPECT_EQ(again.exit_status, 0) << again.output;
    std::vector<uint8_t> want = original;
    want[kShipDeckTis + 6] ^= 0x01;
    want[kMapIconsGfx + 100] ^= 0x01;
    expect_new_image(want);

    const std::string image = temp.path + "/" + kNewImage;
    const std::string patch = temp.path + "/" + kPatch;
    const std::vector<uint8_t> earlier_image = read_bytes(image);
    write_file(patch, "my own notes, not a patch\n");
    ProgramRun refused = insert();
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_NE(unwrapped(refused.output)
                  .find(std::string("Cannot replace \"") + kPatch +
                        "\": it is not a patch --insert made from this image; move it away or "
                        "give another -o: nothing written."),
              std::string::npos)
        << refused.output;
    EXPECT_EQ(read_file(patch), "my own notes, not a patch\n");
    EXPECT_TRUE(read_bytes(image) == earlier_image);

    fs::remove(patch);
    refused = insert();
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_NE(unwrapped(refused.output)
                  .find(std::string("Cannot replace \"") + kNewImage +
                        "\": it has no patch beside it to show that --insert made it"),
              std::string::npos)
        << refused.output;
    EXPECT_TRUE(read_bytes(image) == earlier_image);
    EXPECT_FALSE(fs::exists(patch));
}

// The longest name a file may have, as -o: the parts are named apart from
// it, so it fits; the lines show it cut as the banner cuts a path.
TEST_F(Insert, TakesAnOutputNameOfTheLongestLength) {
    flip_byte(*this, "TIS Files/Ship Deck.TIS", 6);
    const std::string name = std::string(251, 'n') + ".smc";
    const ProgramRun result = insert({"-o", name});
    EXPECT_EQ(result.exit_status, 0) << result.output;
    // A quoted path wider than a row is cut to its end, never split.
    expect_golden("insert_long_name.txt", result.output);
    EXPECT_TRUE(fs::exists(temp.path + "/" + name));
    EXPECT_TRUE(fs::exists(temp.path + "/" + std::string(251, 'n') + ".bps"));
}

// The program under strace with a failure or a signal injected.
std::string traced(const std::string& folder, RunRequest& r, const std::string& options) {
    if (std::system("strace -qq -o /dev/null true") != 0) return "strace cannot run here";
    const std::string script = folder + "/under-strace";
    write_file(script,
               "#!/bin/sh\nASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
               "exec strace -qq -f -o /dev/null " +
                   options + " '" + GFXRIP_BINARY + "' \"$@\"\n");
    chmod(script.c_str(), 0755);
    r.program = script;
    return "";
}

// Fills the file system under folder to its last byte.
void fill_disk(const std::string& folder) {
    FILE* filler = std::fopen((folder + "/filler").c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    const std::vector<char> block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
           std::fflush(filler) == 0) {
    }
    std::fclose(filler);
    for (size_t size = 2048; size > 0; size /= 2) {
        FILE* more = std::fopen((folder + "/filler").c_str(), "ab");
        if (more == nullptr) break;
        const std::vector<char> some(size, 'f');
        std::fwrite(some.data(), 1, some.size(), more);
        std::fclose(more);
    }
}

// A failure or a signal while the pair is written, with an earlier result
// there or none: the run ends with the new image and its patch, or with
// what was there before, never one of each, and no part is left.
struct PairFault {
    const char* name;
    std::string strace;  // -e options; empty for a full disk
    bool earlier;        // an earlier result stands where the pair goes
    int exit_status;
    bool new_pair;  // the new pair in place, not what was there
    const char* line;
};

const PairFault kPairFaults[] = {
    // The stop signals are held while the names change: the signal lands
    // once the pair is whole.
    {"SigtermAtThePatchRename", "-e inject=rename:signal=SIGTERM:when=1", true, 143, true,
     "Interrupted by SIGTERM"},
    {"SigtermAtTheImageRename", "-e inject=rename:signal=SIGTERM:when=2", true, 143, true,
     "Interrupted by SIGTERM"},
    {"SigtermWhileTheImageIsWritten", "-e inject=fsync:signal=SIGTERM:when=2", true, 143, false,
     "Interrupted by SIGTERM"},
    {"EioAtTheImageFlush", "-e inject=fsync:error=EIO:when=2", true, 1, false,
     "could not be written (Input/output error): nothing was replaced;"},
    {"EioAtTheFolderFlush", "-e inject=fsync:error=EIO:when=3", false, 1, true,
     "could not be flushed to the disk (Input/output error); the new image and its patch,"},
    {"FullDiskAtThePatch", "", false, 1, false, "could not be written (No space left on device)"},
    {"FullDiskAtThePatchOverAnEarlierResult", "", true, 1, false,
     "could not be written (No space left on device): nothing was replaced;"},
};

class EachPairFault : public Insert, public ::testing::WithParamInterface<PairFault> {};

TEST_P(EachPairFault, LeavesAMatchingPairOrTheOldOne) {
    const PairFault& c = GetParam();
    const std::string out = temp.path + "/out";
    fs::create_directory(out);
    if (c.strace.empty()) {
        if (const std::string skip = mount_small_disk(out, "size=8m"); !skip.empty()) {
            GTEST_SKIP() << skip;
        }
    }
    struct Unmount {
        std::string path;
        bool mounted;
        ~Unmount() {
            if (mounted) unmount_small_disk(path);
        }
    } unmount{out, c.strace.empty()};
    const std::string image = out + "/x.smc";
    const std::string patch = out + "/x.bps";
    flip_byte(*this, "TIS Files/Ship Deck.TIS", 6);
    std::vector<uint8_t> earlier_image, earlier_patch;
    if (c.earlier) {
        ASSERT_EQ(insert({"-o", "out/x.smc"}).exit_status, 0);
        earlier_image = read_bytes(image);
        earlier_patch = read_bytes(patch);
    }
    flip_byte(*this, "GFX Files/Map/Map Icons.GFX", 100);
    RunRequest request;
    request.dir = temp.path;
    request.args = {"--insert", "run", "-o", "out/x.smc"};
    if (!c.strace.empty()) {
        if (const std::string skip = traced(temp.path, request, c.strace); !skip.empty()) {
            GTEST_SKIP() << skip;
        }
    } else {
        fill_disk(out);
    }
    const ProgramRun result = run_gfxrip(request);
    EXPECT_EQ(result.exit_status, c.exit_status) << result.output;
    EXPECT_NE(unwrapped(result.output).find(c.line), std::string::npos) << result.output;
    if (c.new_pair) {
        const BpsApplied applied = apply_bps(original, read_bytes(patch));
        EXPECT_EQ(applied.problem, "");
        EXPECT_TRUE(applied.target == read_bytes(image)) << "the pair does not match";
        EXPECT_EQ(applied.target[kMapIconsGfx + 100], original[kMapIconsGfx + 100] ^ 0x01);
    } else if (c.earlier) {
        EXPECT_TRUE(read_bytes(image) == earlier_image) << "the earlier image changed";
        EXPECT_TRUE(read_bytes(patch) == earlier_patch) << "the earlier patch changed";
    } else {
        EXPECT_FALSE(fs::exists(image));
        EXPECT_FALSE(fs::exists(patch));
    }
    for (const auto& entry : fs::directory_iterator(out)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "x.smc" || name == "x.bps" || name == "filler") << name << " left";
    }
}

INSTANTIATE_TEST_SUITE_P(Pair, EachPairFault, ::testing::ValuesIn(kPairFaults),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// PNG chunks: a file's own, and made whole with their CRCs.
struct Chunk {
    std::string type;
    std::vector<uint8_t> data;
};

std::vector<Chunk> chunks_of(const std::vector<uint8_t>& png) {
    std::vector<Chunk> chunks;
    for (size_t at = 8; at + 12 <= png.size();) {
        const size_t length =
            static_cast<size_t>(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        chunks.push_back({std::string(png.begin() + static_cast<long>(at) + 4,
                                      png.begin() + static_cast<long>(at) + 8),
                          std::vector<uint8_t>(png.begin() + static_cast<long>(at) + 8,
                                               png.begin() + static_cast<long>(at + 8 + length))});
        at += 12 + length;
    }
    return chunks;
}

void put_be32(std::vector<uint8_t>& out, uint32_t n) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(n >> shift));
}

std::vector<uint8_t> png_from(const std::vector<Chunk>& chunks) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const Chunk& chunk : chunks) {
        put_be32(png, static_cast<uint32_t>(chunk.data.size()));
        const size_t start = png.size();
        png.insert(png.end(), chunk.type.begin(), chunk.type.end());
        png.insert(png.end(), chunk.data.begin(), chunk.data.end());
        put_be32(png, static_cast<uint32_t>(
                          crc32(0, &png[start], static_cast<uInt>(png.size() - start))));
    }
    return png;
}

std::vector<uint8_t> deflated(const std::vector<uint8_t>& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(size);
    EXPECT_EQ(compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 1), Z_OK);
    packed.resize(size);
    return packed;
}

// The sheet at path with its image data replaced: its rows (8-bit indices,
// unfiltered) followed in the same stream by extra zeros, or the chunks
// given put in before IEND.
void rewrite_sheet(const std::string& path, size_t extra_zeros,
                   const std::vector<Chunk>& before_end) {
    const IndexedPng picture = read_png_indexed(path);
    ASSERT_EQ(picture.bit_depth, 8) << path;
    std::vector<uint8_t> raw;
    for (uint32_t y = 0; y < picture.height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), picture.indices.begin() + static_cast<long>(y * picture.width),
                   picture.indices.begin() + static_cast<long>((y + 1) * picture.width));
    }
    raw.resize(raw.size() + extra_zeros, 0);
    std::vector<Chunk> chunks;
    bool image_put = false;
    for (Chunk& chunk : chunks_of(read_bytes(path))) {
        if (chunk.type == "IDAT") {
            if (!image_put) chunks.push_back({"IDAT", deflated(raw)});
            image_put = true;
            continue;
        }
        if (chunk.type == "IEND") chunks.insert(chunks.end(), before_end.begin(), before_end.end());
        chunks.push_back(std::move(chunk));
    }
    write_bytes(path, png_from(chunks));
}

double children_seconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Hostile forms, all in one folder: each is refused by its name or read as
// the content it holds, and together they cost the run less than 10 s of
// processor time and 64 MiB of memory over a run on an untouched folder
// (measured by the system for the child, not by the clock).
// ASAN_OPTIONS for the runs started while one lives: no quarantine, so
// that memory a sanitized run frees is counted once, as in the program
// that ships, not held and counted again for each form.
struct NoQuarantine {
    NoQuarantine() {
        const char* given = std::getenv("ASAN_OPTIONS");
        had = given != nullptr;
        if (had) before = given;
        setenv("ASAN_OPTIONS", (before + (had ? ":" : "") + "quarantine_size_mb=0").c_str(), 1);
    }
    ~NoQuarantine() {
        if (had) {
            setenv("ASAN_OPTIONS", before.c_str(), 1);
        } else {
            unsetenv("ASAN_OPTIONS");
        }
    }
    NoQuarantine(const NoQuarantine&) = delete;
    NoQuarantine& operator=(const NoQuarantine&) = delete;
    bool had = false;
    std::string before;
};

TEST_F(Insert, HostileFormsCostLittleAndAreRefusedByName) {
    const NoQuarantine no_quarantine;

    // A chunk header after the image's own header that claims 2 GiB.
    std::vector<uint8_t> claim = read_bytes(at("Resources/Sheets/Jungles.png"));
    claim.resize(33);
    claim.insert(claim.end(), {0x7F, 0xFF, 0xFF, 0xF0, 'z', 'z', 'Z', 'z'});
    write_bytes(at("Resources/Sheets/Jungles.png"), claim);
    // 64 MiB of zeros after the rows in the image's own stream.
    rewrite_sheet(at("Resources/Tiles/Map/Map Icons.png"), size_t{64} << 20, {});
    // A bomb in an IDAT after the image's stream ended: not inflated, the
    // sheet reads as it was.
    rewrite_sheet(at("Resources/Tiles/Backgrounds/Temple BG.png"), 0,
                  {{"IDAT", deflated(std::vector<uint8_t>(size_t{64} << 20, 0))}});
    // A map of 32 MB, and one that is a billion laughs.
    write_file(at("Resources/Maps/Jungles.tmx"), "<map>" + std::string(size_t{32} << 20, ' '));
    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE map [<!ENTITY a \"lol\">";
    for (char c = 'b'; c <= 'k'; ++c) {
        laughs += std::string("<!ENTITY ") + c + " \"";
        for (int i = 0; i < 10; ++i) laughs += std::string("&") + static_cast<char>(c - 1) + ";";
        laughs += "\">";
    }
    write_file(at("Resources/Maps/Forests.tmx"), laughs + "]>\n<map>&k;</map>\n");
    write_file(at("Resources/Palettes/Levels/Forests.gpl"),
               "GIMP Palette\n" + std::string(size_t{100} << 10, '#') + "\n");
    write_bytes(at("Resources/Palettes/Levels/Forests.act"), std::vector<uint8_t>(1 << 20, 0));

    // The untouched folder's run is started now, when this process holds
    // what making the forms took: a child's peak memory counts the pages it
    // shares with its parent before exec, so both runs are measured alike.
    copy_run_forms(temp.path + "/clean");
    const double before_clean = children_seconds();
    const ProgramRun clean = run_gfxrip(temp.path, {"--insert", "clean"});
    const double clean_seconds = children_seconds() - before_clean;
    ASSERT_EQ(clean.exit_status, 0) << clean.output;
    const double before = children_seconds();
    const ProgramRun result = insert();
    const double seconds = children_seconds() - before;
    EXPECT_EQ(result.exit_status, 1) << result.output;
    const std::string lines = unwrapped(result.output);
    for (const char* line : {
             "\"Resources/Sheets/Jungles.png\": not a readable PNG image (",
             "\"Resources/Tiles/Map/Map Icons.png\": not a readable PNG image (",
             "\"Resources/Maps/Jungles.tmx\": is larger than any map of ",
             "\"Resources/Maps/Forests.tmx\": ",
             "\"Resources/Palettes/Levels/Forests.gpl\": more than 65,535 bytes",
             "\"Resources/Palettes/Levels/Forests.act\": more than 772 bytes, not 768 or 772.",
         }) {
        EXPECT_NE(lines.find(line), std::string::npos) << line << "\n" << result.output;
    }
    EXPECT_EQ(lines.find("Temple BG"), std::string::npos) << result.output;
    EXPECT_FALSE(wrote_anything());
    EXPECT_LT(seconds - clean_seconds, 10.0);
    EXPECT_LT(result.max_rss_kib - clean.max_rss_kib, 64 * 1024) << "KiB over the clean run";
}

// A compressed set's edit, from either of its forms: the set's bytes as the
// stand-in drew them, changed as the form's format says.
struct SetEdit {
    const char* name;
    const char* set;  // its .GFX under "GFX Files/Levels/"
    std::function<void(Insert&)> edit;
    std::function<void(std::vector<uint8_t>&)> expect;
};

class EachCompressedForm : public Insert, public ::testing::WithParamInterface<SetEdit> {};

const standin::ExtractJob& graphics_job(const std::string& path) {
    for (const standin::ExtractJob& job : standin::kGraphicsJobs) {
        if (path == job.path) return job;
    }
    throw std::runtime_error(path + " is not a graphics job");
}

// The edit goes into the set's stream alone: the new image decompresses to
// the edited set, every other set as before, and no byte outside the
// stream the stand-in wrote there changed.
TEST_P(EachCompressedForm, GoesBackIntoItsOwnStream) {
    GetParam().edit(*this);
    const ProgramRun result = insert();
    ASSERT_EQ(result.exit_status, 0) << result.output;
    const std::string path = std::string("GFX Files/Levels/") + GetParam().set + ".GFX";
    EXPECT_NE(unwrapped(result.output).find("\"" + path + "\" re-encoded: "), std::string::npos)
        << result.output;
    const std::vector<uint8_t> made = read_bytes(temp.path + "/" + kNewImage);
    const BpsApplied applied = apply_bps(original, read_bytes(temp.path + "/" + kPatch));
    EXPECT_EQ(applied.problem, "");
    EXPECT_TRUE(applied.target == made) << "the patch does not make the new image";
    const standin::ExtractJob& job = graphics_job(path);
    TokenCounts counts;
    const size_t stream =
        compress(read_bytes(standin_expected_folder() + "/" + path), counts).size();
    ASSERT_EQ(made.size(), original.size());
    for (size_t i = 0; i < made.size(); ++i) {
        if ((i >= 0xFFDC && i < 0xFFE0) || (i >= job.offset && i < job.offset + stream)) continue;
        ASSERT_EQ(made[i], original[i]) << "byte 0x" << std::hex << i;
    }
    rom_load(made);
    for (const standin::ExtractJob& set : standin::kGraphicsJobs) {
        if (set.kind != standin::JobKind::Decompress) continue;
        std::vector<uint8_t> want = read_bytes(standin_expected_folder() + "/" + set.path);
        if (set.path == path) GetParam().expect(want);
        const RoutineRun run = run_routine(static_cast<int32_t>(set.offset),
                                           static_cast<size_t>(set.size), 20'000'000);
        EXPECT_EQ(run.result, 2) << set.path;
        EXPECT_TRUE(run.output == want) << set.path;
    }
}

const SetEdit kCompressedEdits[] = {
    {"LevelSheet", "Temples",
     [](Insert& t) {
         const std::vector<uint8_t> tis = read_bytes(t.at("TIS Files/Temples.TIS"));
         const std::vector<uint8_t> pal = read_bytes(t.at("PAL Files/Levels/Temples.PAL"));
         const std::vector<uint8_t> set = read_bytes(t.at("GFX Files/Levels/Temples.GFX"));
         const SheetSpot s = spot_at(tis.data(), 10, 10);
         const int colour = new_colour(set, pal.data(), s);
         edit_indexed(t.at("Resources/Sheets/Temples.png"), [&](IndexedPng& png) {
             png.indices[512 * 10 + 10] = static_cast<uint8_t>(16 * s.sub_palette + colour);
         });
     },
     [](std::vector<uint8_t>& set) {
         const std::string folder = standin_expected_folder() + "/";
         const std::vector<uint8_t> tis = read_bytes(folder + "TIS Files/Temples.TIS");
         const std::vector<uint8_t> pal = read_bytes(folder + "PAL Files/Levels/Temples.PAL");
         const SheetSpot s = spot_at(tis.data(), 10, 10);
         set_tile_pixel(&set[32 * s.tile], s.column, s.row, new_colour(set, pal.data(), s));
     }},
    {"GfxFile", "Forests",
     [](Insert& t) {
         std::vector<uint8_t> gfx = read_bytes(t.at("GFX Files/Levels/Forests.GFX"));
         for (size_t k = 0; k < 32; ++k) gfx[500 * 32 + k] = static_cast<uint8_t>(k * 13);
         write_bytes(t.at("GFX Files/Levels/Forests.GFX"), gfx);
     },
     [](std::vector<uint8_t>& set) {
         for (size_t k = 0; k < 32; ++k) set[500 * 32 + k] = static_cast<uint8_t>(k * 13);
     }},
    {"IndexedTileSheet", "Caves",
     [](Insert& t) {
         // Tile 3's top row, its second pixel, to colour 15.
         edit_indexed(t.at("Resources/Tiles/Levels/Caves.png"),
                      [](IndexedPng& png) { png.indices[3 * 8 + 1] = 15; });
     },
     // Bit 6 of the row's byte in each of the four planes.
     [](std::vector<uint8_t>& set) {
         for (size_t plane_byte : {0, 1, 16, 17}) set[3 * 32 + plane_byte] |= 0x40;
     }},
    {"RgbTileSheet", "Mine Carts",
     [](Insert& t) {
         // Tile 16 (second row of tiles), its top-left pixel, to grey 5.
         save_as_rgba(t.at("Resources/Tiles/Levels/Mine Carts.png"),
                      [](std::vector<uint8_t>& rgba) {
                          const size_t p = 4 * (8 * 128);
                          rgba[p] = rgba[p + 1] = rgba[p + 2] = 85;
                          rgba[p + 3] = 255;
                      });
     },
     // 5 is planes 0 and 2: bit 7 of their row bytes set, of the others clear.
     [](std::vector<uint8_t>& set) {
         set[16 * 32 + 0] |= 0x80;
         set[16 * 32 + 1] &= 0x7F;
         set[16 * 32 + 16] |= 0x80;
         set[16 * 32 + 17] &= 0x7F;
     }},
};

INSTANTIATE_TEST_SUITE_P(CompressedSets, EachCompressedForm, ::testing::ValuesIn(kCompressedEdits),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A set whose edit does not fit in its own stream runs on into a run of
// 0xFF after it when --use-free-space asks, and is refused otherwise. The
// image here has 4 KiB of 0xFF after Water Corals' stream, and the folder's
// record names that image.
TEST_F(Insert, ACompressedSetRunsIntoFreeSpaceOnlyWhenAsked) {
    const std::string path = "GFX Files/Levels/Water Corals.GFX";
    const standin::ExtractJob& job = graphics_job(path);
    TokenCounts counts;
    const size_t stream =
        compress(read_bytes(standin_expected_folder() + "/" + path), counts).size();
    std::vector<uint8_t> image = original;
    std::fill_n(image.begin() + static_cast<long>(job.offset + stream), 4096, 0xFF);
    write_bytes(temp.path + "/" + kImageName, image);
    const auto crc_text = [](const std::vector<uint8_t>& bytes) {
        char text[9];
        std::snprintf(text, sizeof text, "%08lx",
                      crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
        return std::string(text);
    };
    std::string manifest = read_file(at("manifest.json"));
    for (size_t at_crc = manifest.find(crc_text(original)); at_crc != std::string::npos;
         at_crc = manifest.find(crc_text(original), at_crc)) {
        manifest.replace(at_crc, 8, crc_text(image));
    }
    write_file(at("manifest.json"), manifest);
    std::vector<uint8_t> set = read_bytes(at(path));
    uint32_t s = 99;
    for (size_t k = 0; k < 3000; ++k) {
        s = s * 1103515245u + 12345u;
        set[k] = static_cast<uint8_t>(s >> 16);
    }
    write_bytes(at(path), set);

    const ProgramRun refused = insert();
    EXPECT_EQ(refused.exit_status, 1) << refused.output;
    EXPECT_NE(unwrapped(refused.output).find("\"" + path + "\": the edited set needs "),
              std::string::npos)
        << refused.output;
    EXPECT_FALSE(wrote_anything());

    const ProgramRun result = insert({"--use-free-space"});
    ASSERT_EQ(result.exit_status, 0) << result.output;
    EXPECT_NE(unwrapped(result.output).find(" of them from the free space after it"),
              std::string::npos)
        << result.output;
    const std::vector<uint8_t> made = read_bytes(temp.path + "/" + kNewImage);
    ASSERT_EQ(made.size(), image.size());
    for (size_t i = 0; i < made.size(); ++i) {
        if ((i >= 0xFFDC && i < 0xFFE0) || (i >= job.offset && i < job.offset + stream + 4096))
            continue;
        ASSERT_EQ(made[i], image[i]) << "byte 0x" << std::hex << i;
    }
    EXPECT_EQ(made[job.offset + stream + 4095], 0xFF) << "the free run's end was not needed";
    rom_load(made);
    const RoutineRun run =
        run_routine(static_cast<int32_t>(job.offset), static_cast<size_t>(job.size), 20'000'000);
    EXPECT_EQ(run.result, 2);
    EXPECT_TRUE(run.output == set) << "Water Corals as the new image holds it";
}

}  // namespace

namespace {

std::string hex_colour(const std::array<uint8_t, 3>& rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
    return text;
}

std::string place(const SheetSpot& s) {
    return "level tile " + std::to_string(s.level_tile) + ", cell " + std::to_string(s.cell_x) +
           "," + std::to_string(s.cell_y) + ", pixel " + std::to_string(s.x % 8) + "," +
           std::to_string(s.y % 8) + " (" + std::to_string(s.x) + "," + std::to_string(s.y) +
           " on the sheet)";
}

// A colour of another sub-palette, one the cell's own does not hold, is
// refused with the level tile, the cell, the pixel and the nearest colour.
// Level tiles of Ship Deck that draw 8x8 tile `tile` in any of their cells.
int level_tiles_drawing(const std::vector<uint8_t>& image, int tile) {
    int count = 0;
    for (int t = 0; t < kShipDeckLevelTiles; ++t) {
        bool draws = false;
        for (size_t cell = 0; cell < 16; ++cell) {
            const size_t at = kShipDeckTis + 32 * static_cast<size_t>(t) + 2 * cell;
            draws = draws || (word_at(image, at) & 0x3FF) == tile;
        }
        count += draws ? 1 : 0;
    }
    return count;
}

// A tile painted in one cell shows wherever it is drawn: the line says in
// how many level tiles.
TEST_F(Insert, APaintedLevelSheetSaysHowManyLevelTilesShowIt) {
    const SheetSpot spot = ship_deck_spot(original, -1);
    paint_ship_deck(*this, spot, false);
    const ProgramRun result = insert({"--dry-run"});
    EXPECT_EQ(result.exit_status, 0) << result.output;
    const int shown = level_tiles_drawing(original, spot.tile);
    ASSERT_GT(shown, 0);
    EXPECT_NE(unwrapped(result.output)
                  .find(std::string(kShipDeckLine) + std::to_string(shown) + " level tile" +
                        (shown == 1 ? "" : "s") + " will show it."),
              std::string::npos)
        << result.output;
}

TEST_F(Insert, ALevelSheetColourOfAnotherSubPaletteIsRefused) {
    const SheetSpot s = ship_deck_spot(original, -1);
    const uint8_t* pal = &original[kShipDeckPal];
    int index = -1;
    for (int k = 1; k < 128 && index < 0; ++k) {
        if (k / 16 == s.sub_palette || k % 16 == 0) continue;
        bool held = false;
        for (int j = 1; j < 16; ++j)
            held = held || rgb_of(pal, 16 * s.sub_palette + j) == rgb_of(pal, k);
        if (!held) index = k;
    }
    ASSERT_GE(index, 0);
    edit_indexed(at("Resources/Sheets/Ship Deck.png"), [&](IndexedPng& png) {
        png.indices[512 * 10 + 10] = static_cast<uint8_t>(index);
    });
    const ProgramRun result = insert();
    EXPECT_EQ(result.exit_status, 1);
    const std::string line = "\"Resources/Sheets/Ship Deck.png\": " + place(s) + " is " +
                             hex_colour(rgb_of(pal, index)) + ", not a colour of sub-palette " +
                             std::to_string(s.sub_palette) + " (the nearest is #";
    EXPECT_NE(unwrapped(result.output).find(line), std::string::npos) << line << "\n"
                                                                      << result.output;
    EXPECT_FALSE(wrote_anything());
}

// Two cells of Ship Deck's sheet that draw one 8x8 tile: the tile's pixel 2,5
// as each shows it.
std::pair<SheetSpot, SheetSpot> two_cells_of_one_tile(const uint8_t* tis) {
    for (int a = 0; a < kShipDeckLevelTiles * 16; ++a) {
        const SheetSpot first = spot_at(tis, 32 * (a / 16 % 16) + 8 * (a % 4) + 2,
                                        32 * (a / 256) + 8 * (a % 16 / 4) + 5);
        for (int b = a + 1; b < kShipDeckLevelTiles * 16; ++b) {
            const int x0 = 32 * (b / 16 % 16) + 8 * (b % 4);
            const int y0 = 32 * (b / 256) + 8 * (b % 16 / 4);
            const SheetSpot probe = spot_at(tis, x0, y0);
            if (probe.tile != first.tile || first.tile >= kShipDeckTiles) continue;
            const int x = x0 + ((probe.flip & 1) ? 7 - first.column : first.column);
            const int y = y0 + ((probe.flip & 2) ? 7 - first.row : first.row);
            return {first, spot_at(tis, x, y)};
        }
    }
    ADD_FAILURE() << "no tile drawn in two cells";
    return {};
}

// A tile used in two cells, painted alike in both, is taken once; painted
// otherwise, it is refused naming both cells.
TEST_F(Insert, ATilePaintedInTwoCellsIsTakenAlikeAndRefusedOtherwise) {
    // Plain copies, not a structured binding: a lambda below captures them.
    const std::pair<SheetSpot, SheetSpot> cells = two_cells_of_one_tile(&original[kShipDeckTis]);
    const SheetSpot a = cells.first;
    const SheetSpot b = cells.second;
    ASSERT_EQ(a.column, b.column);
    ASSERT_EQ(a.row, b.row);
    const int now = tile_pixel(&original[kShipDeckGfx + 32 * a.tile], a.column, a.row);
    const int alike = now == 1 ? 2 : 1;
    const int other = now == 3 ? 4 : 3;
    const auto paint = [&](int in_a, int in_b) {
        edit_indexed(at("Resources/Sheets/Ship Deck.png"), [&](IndexedPng& png) {
            png.indices[512 * a.y + a.x] = static_cast<uint8_t>(16 * a.sub_palette + in_a);
            png.indices[512 * b.y + b.x] = static_cast<uint8_t>(16 * b.sub_palette + in_b);
        });
    };
    paint(alike, alike);
    ProgramRun result = insert();
    ASSERT_EQ(result.exit_status, 0) << result.output;
    EXPECT_NE(unwrapped(result.output).find(kShipDeckLine), std::string::npos) << result.output;
    std::vector<uint8_t> want = original;
    set_tile_pixel(&want[kShipDeckGfx + 32 * a.tile], a.column, a.row, alike);
    expect_new_image(want);

    paint(alike, other);
    result = insert();
    EXPECT_EQ(result.exit_status, 1);
    const std::string line = "\"Resources/Sheets/Ship Deck.png\": " + place(b) + " paints pixel " +
                             std::to_string(a.column) + "," + std::to_string(a.row) +
                             " of 8x8 tile " + std::to_string(a.tile) + " colour " +
                             std::to_string(other) + ", where " + place(a) + " paints it colour " +
                             std::to_string(alike) +
                             "; a tile used in several cells must be painted alike in each.";
    EXPECT_NE(unwrapped(result.output).find(line), std::string::npos) << line << "\n"
                                                                      << result.output;
}

// One tile's pixel painted otherwise in two bands of a map's tileset, or on
// the level sheet and the tile sheet, is refused naming both.
TEST_F(Insert, APixelPaintedOtherwiseInTwoPlacesIsRefusedNamingBoth) {
    const int now = tile_pixel(&original[kShipDeckGfx + 32 * 5], 2, 3);
    const int first = now == 1 ? 2 : 1;
    const int second = now == 3 ? 4 : 3;
    const int x0 = band_pixel(0, 5, 2, 3).first, y0 = band_pixel(0, 5, 2, 3).second;
    const int x1 = band_pixel(1, 5, 2, 3).first, y1 = band_pixel(1, 5, 2, 3).second;
    edit_indexed(at("Resources/Maps/Ship Deck.png"), [&](IndexedPng& png) {
        png.indices[128 * static_cast<size_t>(y0) + x0] = static_cast<uint8_t>(first);
        png.indices[128 * static_cast<size_t>(y1) + x1] = static_cast<uint8_t>(16 + second);
    });
    const SheetSpot s = ship_deck_spot(original, -1);
    const int sheet_now = tile_pixel(&original[kShipDeckGfx + 32 * s.tile], s.column, s.row);
    edit_indexed(at("Resources/Sheets/Ship Deck.png"), [&](IndexedPng& png) {
        png.indices[512 * 10 + 10] =
            static_cast<uint8_t>(16 * s.sub_palette + (sheet_now == 1 ? 2 : 1));
    });
    edit_indexed(at("Resources/Tiles/Levels/Ship Deck.png"), [&](IndexedPng& png) {
        const size_t x = 8 * (s.tile % 16) + s.column;
        const size_t y = 8 * (s.tile / 16) + s.row;
        png.indices[128 * y + x] = static_cast<uint8_t>(sheet_now == 3 ? 4 : 3);
    });
    const ProgramRun result = insert();
    EXPECT_EQ(result.exit_status, 1);
    const std::string lines = unwrapped(result.output);
    const std::string bands =
        "\"Resources/Maps/Ship Deck.png\": tile 5 in band 1, pixel 2,3 (" + std::to_string(x1) +
        "," + std::to_string(y1) + " on the image) is colour " + std::to_string(second) +
        ", where tile 5 in band 0, pixel 2,3 (" + std::to_string(x0) + "," + std::to_string(y0) +
        " on the image) is colour " + std::to_string(first) +
        "; a tile painted in several bands must be painted alike in each.";
    EXPECT_NE(lines.find(bands), std::string::npos) << bands << "\n" << result.output;
    const std::string forms =
        "\"Resources/Sheets/Ship Deck.png\": edited differently from \"Resources/Tiles/Levels/Ship "
        "Deck.png\" on tile " +
        std::to_string(s.tile) + ", pixel " + std::to_string(s.column) + "," +
        std::to_string(s.row) + ", another form of \"Ship Deck.GFX\".";
    EXPECT_NE(lines.find(forms), std::string::npos) << forms << "\n" << result.output;
    EXPECT_FALSE(wrote_anything());
}

}  // namespace
