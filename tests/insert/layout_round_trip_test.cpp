// Every form written by the forward code and read back by the way back's
// reader: a tile sheet (indexed and in greys), a level sheet, a map's
// coloured tile sheet and its Tiled map (indexed and RGBA where an editor may
// save either), and the three palette files. Each starts from bytes written
// here by hand, differs from the resource the reader compares it with, and
// must come back as those bytes exactly: a layout changed on one side alone
// (a grid, a grey, a band, a header, a word's bits) fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/path_text.h"
#include "insert/coloured_tile_sheet_form.h"
#include "insert/map_forms.h"
#include "insert/palette_forms.h"
#include "insert/proposals.h"
#include "insert/sheet_forms.h"
#include "render/graphics_sheets.h"
#include "render/level_sheet.h"
#include "render/map_exports.h"
#include "render/palette_exports.h"
#include "render/png_encoder.h"
#include "render/tile_set_inputs.h"
#include "render/tiled_map.h"
#include "support/file_bytes.h"
#include "support/png_file.h"
#include "support/temp_folder.h"

namespace {

// 20 tiles: more than a row of any grid, and a band of the coloured tile sheet
// two rows of 16.
constexpr int kSetTiles = 20;
constexpr int kLevelTiles = 20;

const CatalogueItem kSetJobs[] = {
    {JobKind::Copy, FileKind::Graphics, "R graphics    ", "GFX Files/Levels/R.GFX",
     32 * kSetTiles - 1, 0x000},
    {JobKind::Copy, FileKind::Palette, "R palette     ", "PAL Files/Levels/R.PAL", 255, 0x800},
    {JobKind::Copy, FileKind::TisMap, "R map         ", "TIS Files/R.TIS", 32 * kLevelTiles - 1,
     0x900},
};
const RenderJob kRenderJob{"R",
                           "Resources/Tilesets/R/",
                           "TIS Files/R.TIS",
                           "GFX Files/Levels/R.GFX",
                           "PAL Files/Levels/R.PAL",
                           32 * kSetTiles,
                           kLevelTiles - 1};

// Plane bytes of every kind: byte i of the set is (37 i + 11) mod 256, so
// that no two tiles and no two rows are alike.
std::vector<uint8_t> painted_set(size_t bytes) {
    std::vector<uint8_t> gfx(bytes);
    for (size_t i = 0; i < bytes; ++i) gfx[i] = static_cast<uint8_t>((37 * i + 11) % 256);
    return gfx;
}

// Colour c of sub-palette s: red c, green s, blue 7, as 5-bit channels;
// every colour of a sub-palette other than the rest, so that an RGBA form
// reads back each index by its value.
std::vector<uint8_t> distinct_palette() {
    std::vector<uint8_t> pal(kPalBytes);
    for (int k = 0; k < kPaletteColours; ++k) {
        const int word = (k % 16) | (k / 16) << 5 | 7 << 10;
        pal[2 * k] = static_cast<uint8_t>(word & 0xFF);
        pal[2 * k + 1] = static_cast<uint8_t>(word >> 8);
    }
    return pal;
}

// Cell c of level tile k draws tile (16 k + c) mod 20 in sub-palette c mod
// 8, flipped (c div 4) mod 4, priority k mod 2: every tile is drawn, in
// every flip.
std::vector<uint8_t> map_of_every_tile() {
    std::vector<uint8_t> tis(32 * kLevelTiles);
    for (int k = 0; k < kLevelTiles; ++k) {
        for (int c = 0; c < 16; ++c) {
            const int word =
                (16 * k + c) % kSetTiles | (c % 8) << 10 | (k % 2) << 13 | (c / 4 % 4) << 14;
            tis[32 * k + 2 * c] = static_cast<uint8_t>(word & 0xFF);
            tis[32 * k + 2 * c + 1] = static_cast<uint8_t>(word >> 8);
        }
    }
    return tis;
}

Resource set_resource(int job, ResourceKind kind, std::vector<uint8_t> bytes) {
    return Resource{&kSetJobs[job], kind, std::move(bytes), "", {}, 0};
}

// The form's PNG as the export writes it, or as an editor that drops the
// palette saves it: each pixel its entry's colour, a clear entry alpha 0.
std::vector<uint8_t> saved_png(const IndexedImage& image, bool rgba) {
    std::vector<uint8_t> png;
    if (!rgba) {
        EXPECT_EQ(encode_indexed_png(image, png, kSheetPngLevel, kSheetRowFilters), "");
        return png;
    }
    std::vector<uint8_t> pixels;
    for (uint8_t index : image.pixels) {
        const Colour c = image.palette[index];
        const bool clear = index < image.opacity.size() && image.opacity[index] == 0;
        pixels.insert(pixels.end(), {c.red, c.green, c.blue, uint8_t(clear ? 0 : 255)});
    }
    TempFolder temp;
    EXPECT_TRUE(write_png_rgba(temp.path + "/form.png", static_cast<uint32_t>(image.width),
                               static_cast<uint32_t>(image.height), pixels));
    return read_bytes(temp.path + "/form.png");
}

// The set the form was drawn from comes back whole, against a set of
// zeros: each byte of every tile (a short part after them is the image's).
void expect_set_comes_back(const FormRead& read, const std::vector<uint8_t>& drawn,
                           const std::vector<uint8_t>& image_set) {
    ASSERT_EQ(read.problem, "");
    ASSERT_TRUE(read.edited);
    std::vector<uint8_t> want = drawn;
    const size_t whole = drawn.size() / kTileBytes * kTileBytes;
    std::copy(image_set.begin() + static_cast<long>(whole), image_set.end(),
              want.begin() + static_cast<long>(whole));
    EXPECT_EQ(read.proposal.bytes, want);
}

enum class Form { TileSheet, LevelSheet, ColouredTileSheet };

struct FormCase {
    const char* name;
    Form form;
    bool rgba;
    size_t set_bytes;  // a short part after the whole tiles stays the image's
};

const FormCase kFormCases[] = {
    {"TileSheetIndexed", Form::TileSheet, false, 32 * kSetTiles},
    {"TileSheetInGreys", Form::TileSheet, true, 32 * kSetTiles},
    {"TileSheetWithAShortTail", Form::TileSheet, false, 32 * kSetTiles + 5},
    {"TileSheetOfOneTile", Form::TileSheet, true, 32},
    {"LevelSheetIndexed", Form::LevelSheet, false, 32 * kSetTiles},
    {"LevelSheetRgba", Form::LevelSheet, true, 32 * kSetTiles},
    {"ColouredTileSheetIndexed", Form::ColouredTileSheet, false, 32 * kSetTiles},
    {"ColouredTileSheetRgba", Form::ColouredTileSheet, true, 32 * kSetTiles},
};

void PrintTo(const FormCase& c, std::ostream* os) {
    *os << c.name;
}

class SheetRoundTrip : public testing::TestWithParam<FormCase> {};

TEST_P(SheetRoundTrip, TheSetDrawnComesBack) {
    const FormCase& c = GetParam();
    const std::vector<uint8_t> drawn = painted_set(c.set_bytes);
    const std::vector<uint8_t> pal = distinct_palette();
    const std::vector<uint8_t> tis = map_of_every_tile();
    const Resource gfx =
        set_resource(0, ResourceKind::Graphics, std::vector<uint8_t>(c.set_bytes, 0));
    const Resource palette = set_resource(1, ResourceKind::Palette, pal);
    const Resource map = set_resource(2, ResourceKind::TisMap, tis);

    IndexedImage written;
    switch (c.form) {
        case Form::TileSheet: {
            ASSERT_EQ(make_graphics_sheet(drawn, written), "");
            expect_set_comes_back(tile_sheet_form(gfx, "t.png", saved_png(written, c.rgba)), drawn,
                                  gfx.original);
            break;
        }
        case Form::LevelSheet: {
            TileSetInputs in{tis, drawn, pal, kLevelTiles};
            ASSERT_EQ(make_sheet(kLevelTiles, pal, written), "");
            for (int k = 0; k < kLevelTiles; ++k) place_on_sheet(written, in, k);
            const LevelSheetRead read = level_sheet_form(kRenderJob, gfx, palette, map, "s.png",
                                                         saved_png(written, c.rgba));
            ASSERT_EQ(read.problem, "");
            EXPECT_FALSE(read.palette.edited);
            expect_set_comes_back(read.graphics, drawn, gfx.original);
            break;
        }
        case Form::ColouredTileSheet: {
            ASSERT_EQ(make_coloured_tile_sheet(drawn, pal,
                                               map_layout(drawn.size(), tis, kLevelTiles), written),
                      "");
            expect_set_comes_back(coloured_tile_sheet_form(kRenderJob, gfx, palette, map, "c.png",
                                                           saved_png(written, c.rgba)),
                                  drawn, gfx.original);
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, SheetRoundTrip, testing::ValuesIn(kFormCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The words written here by hand, bit 15 clear; the image's words they are
// read against have bit 15 on every odd colour, which the way back keeps.
uint16_t drawn_word(int k) {
    return static_cast<uint16_t>((0x1234 + 0x0421 * k) & 0x7FFF);
}
std::vector<uint8_t> words_of(uint16_t (*word)(int)) {
    std::vector<uint8_t> pal(kPalBytes);
    for (int k = 0; k < kPaletteColours; ++k) {
        pal[2 * k] = static_cast<uint8_t>(word(k) & 0xFF);
        pal[2 * k + 1] = static_cast<uint8_t>(word(k) >> 8);
    }
    return pal;
}
const std::vector<uint8_t> kDrawnPalette = words_of(drawn_word);
const std::vector<uint8_t> kImagePalette =
    words_of([](int k) { return static_cast<uint16_t>(k % 2 == 1 ? 0x8000 | 0x0C63 : 0x0C63); });
const std::vector<uint8_t> kPaletteBack = words_of(
    [](int k) { return static_cast<uint16_t>(drawn_word(k) | (k % 2 == 1 ? 0x8000 : 0)); });

// A palette file read back as the way back reads it: its colours against
// the image's words.
FormRead colour_file_read(const ColourList& list) {
    EXPECT_EQ(list.problem, "");
    EXPECT_EQ(list.colours.size(), static_cast<size_t>(kPaletteColours));
    return colours_form(set_resource(1, ResourceKind::Palette, kImagePalette), "p", list.colours,
                        std::vector<bool>(list.colours.size(), true));
}

struct PaletteCase {
    const char* name;
    FormRead (*write_and_read)(const std::vector<uint8_t>& pal);
};

const PaletteCase kPaletteCases[] = {
    {"Gimp",
     [](const std::vector<uint8_t>& pal) {
         return colour_file_read(read_gimp_palette(gimp_palette("R", pal)));
     }},
    {"Jasc",
     [](const std::vector<uint8_t>& pal) {
         return colour_file_read(read_jasc_palette(jasc_palette(pal)));
     }},
    {"AdobeColourTable",
     [](const std::vector<uint8_t>& pal) {
         return colour_file_read(read_adobe_colour_table(adobe_colour_table(pal)));
     }},
    {"LevelSheet",
     [](const std::vector<uint8_t>& pal) {
         // A sheet of one level tile: its palette is the form.
         IndexedImage sheet;
         EXPECT_EQ(make_sheet(1, pal, sheet), "");
         const RenderJob one{"R",
                             kRenderJob.sz_imagefolder,
                             kRenderJob.sz_tileset_filename,
                             kRenderJob.sz_graphics_filename,
                             kRenderJob.sz_pallete_filename,
                             32,
                             0};
         LevelSheetRead read = level_sheet_form(
             one, set_resource(0, ResourceKind::Graphics, std::vector<uint8_t>(32, 0)),
             set_resource(1, ResourceKind::Palette, kImagePalette),
             set_resource(2, ResourceKind::TisMap, std::vector<uint8_t>(32, 0)), "s.png",
             saved_png(sheet, false));
         EXPECT_FALSE(read.graphics.edited);
         if (!read.problem.empty()) read.palette.problem = read.problem;
         return read.palette;
     }},
};

void PrintTo(const PaletteCase& c, std::ostream* os) {
    *os << c.name;
}

class PaletteRoundTrip : public testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteRoundTrip, TheWordsWrittenComeBackWithTheImagesBit15) {
    const FormRead read = GetParam().write_and_read(kDrawnPalette);
    ASSERT_EQ(read.problem, "");
    ASSERT_TRUE(read.edited);
    EXPECT_EQ(read.proposal.bytes, kPaletteBack);
    EXPECT_TRUE(read.proposal.rounded.empty());
}

INSTANTIATE_TEST_SUITE_P(Forms, PaletteRoundTrip, testing::ValuesIn(kPaletteCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// The map words written here by hand, through Tiled's map of a catalogue
// job (its tileset's name is the job's): every flip, priority, sub-palette
// 0 and 7, the first and last tile, on level tiles of the map's first row,
// its second and its last.
TEST(MapRoundTrip, TheWordsWrittenComeBackThroughTheTiledMap) {
    const RenderJob* job = &kTileSetCatalogue[0];
    for (const RenderJob& other : kTileSetCatalogue) {
        if (other.tileset_numtiles < job->tileset_numtiles) job = &other;
    }
    const int level_tiles = level_tiles_of(job->tileset_numtiles);
    ASSERT_GT(level_tiles, 16);
    const std::vector<uint8_t> set(32 * kSetTiles, 0);
    const std::vector<uint8_t> image_words(tis_bytes_needed(level_tiles), 0);
    std::vector<uint8_t> drawn = image_words;
    const struct {
        int level_tile;
        int cell;
        uint16_t word;
    } kWords[] = {
        {0, 0, 0x0013},
        {0, 5, 0x4005},
        {0, 15, 0x9C03},
        {1, 3, 0xC40F},
        {16, 1, 0x2001},
        {16, 14, 0xFC12},
        {level_tiles - 1, 15, 0x6808},
    };
    for (const auto& w : kWords) {
        drawn[32 * w.level_tile + 2 * w.cell] = static_cast<uint8_t>(w.word & 0xFF);
        drawn[32 * w.level_tile + 2 * w.cell + 1] = static_cast<uint8_t>(w.word >> 8);
    }
    const MapLayout layout = map_layout(set.size(), drawn, level_tiles);
    TiledMapExport paths;
    ASSERT_TRUE(tiled_map_paths(job->sz_imagefolder, paths));
    const std::string tmx = tiled_map_text(map_layers(drawn, layout), layout, file_name(paths.tsx));

    const Resource tis = set_resource(2, ResourceKind::TisMap, image_words);
    const Resource gfx = set_resource(0, ResourceKind::Graphics, set);
    const FormRead read =
        tiled_map_form(*job, tis, gfx, "m.tmx", std::vector<uint8_t>(tmx.begin(), tmx.end()));
    ASSERT_EQ(read.problem, "");
    ASSERT_TRUE(read.edited);
    EXPECT_EQ(read.proposal.bytes, drawn);
}

}  // namespace
