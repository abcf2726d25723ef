// The files editors open, from the clean run, checked against what the
// stand-in image was drawn from: the indexed sheets of the tile sets, the
// tile sheets of every graphics set, their Tiled tilesets (loaded by Tiled
// itself), and the palettes for paint programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/scenarios.h"
#include "standin/catalogue.h"
#include "support/file_bytes.h"
#include "support/png_file.h"
#include "support/shell_text.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using Rgb = std::array<uint8_t, 3>;

// A PAL file's 128 colours as the tile images show them: each 5-bit channel
// times 8, bit 15 ignored.
std::vector<Rgb> colours_of(const std::string& pal) {
    std::vector<Rgb> colours;
    for (size_t k = 0; k < 128; ++k) {
        const int word =
            static_cast<uint8_t>(pal.at(2 * k)) | static_cast<uint8_t>(pal.at(2 * k + 1)) << 8;
        colours.push_back({static_cast<uint8_t>((word & 31) * 8),
                           static_cast<uint8_t>((word >> 5 & 31) * 8),
                           static_cast<uint8_t>((word >> 10 & 31) * 8)});
    }
    return colours;
}

std::vector<std::string> distinct_chunks(const std::string& png) {
    PngHeader header;
    std::vector<std::string> chunks = png_chunk_types(png, header);
    // A big image's data comes in several IDAT chunks.
    chunks.erase(std::unique(chunks.begin(), chunks.end()), chunks.end());
    return chunks;
}

const std::vector<std::string> kIndexedChunks = {"IHDR", "PLTE", "tRNS", "IDAT", "IEND"};

// Each sheet holds the indices the stand-in drew (16 x sub-palette + colour
// index, 0 after the last tile), with its set's colours as the palette and
// the first of each sub-palette transparent; decoded, each cell is its
// tile's image but for the colour under alpha 0.
TEST(Sheets, HoldTheDrawnIndicesWithTheSetsPalette) {
    size_t sheets = 0;
    for (const standin::RenderJob& job : standin::kRenderJobs) {
        const std::string folder = job.folder;
        const std::string indices =
            read_file(standin_expected_folder() + "/Resources/Sheets/" + folder + ".indices");
        const std::string sheet = clean_run_root() + "/Resources/Sheets/" + folder + ".png";
        if (indices.empty()) {
            EXPECT_FALSE(fs::exists(sheet)) << "a skipped set has no sheet";
            continue;
        }
        SCOPED_TRACE(folder);
        EXPECT_EQ(distinct_chunks(sheet), kIndexedChunks);
        const IndexedPng png = read_png_indexed(sheet);
        EXPECT_EQ(png.bit_depth, 8);
        ASSERT_EQ(png.width, 512u);
        ASSERT_EQ(size_t{png.width} * png.height, indices.size());
        ASSERT_TRUE(std::string(png.indices.begin(), png.indices.end()) == indices)
            << "the indices differ from the drawing";

        // The set's 128 colours, then black up to the 256 entries GIMP keeps.
        std::vector<Rgb> palette = colours_of(read_file(standin_expected_folder() + "/" + job.pal));
        palette.resize(256, Rgb{0, 0, 0});
        EXPECT_EQ(png.palette, palette);
        ASSERT_EQ(png.opacity.size(), 128u);
        for (size_t k = 0; k < 128; ++k) EXPECT_EQ(png.opacity[k], k % 16 == 0 ? 0 : 255) << k;

        const std::string tiles =
            read_file(standin_expected_folder() + "/Resources/Tilesets/" + folder + ".rgba");
        const std::vector<uint8_t> rgba = decode_png_to_rgba(sheet);
        ASSERT_EQ(rgba.size(), indices.size() * 4);
        for (size_t k = 0; k < tiles.size() / 4096; ++k) {
            for (size_t i = 0; i < 1024; ++i) {
                const size_t at = ((32 * (k / 16) + i / 32) * 512 + 32 * (k % 16) + i % 32) * 4;
                const auto want = reinterpret_cast<const uint8_t*>(&tiles[4096 * k + 4 * i]);
                const bool same =
                    want[3] == 0 ? rgba[at + 3] == 0 : std::equal(want, want + 4, &rgba[at]);
                ASSERT_TRUE(same) << "tile " << k << ", pixel " << i % 32 << "," << i / 32;
            }
        }
        sheets++;
    }
    EXPECT_EQ(sheets, 16u);
    EXPECT_EQ(file_names_below(clean_run_root() + "/Resources/Sheets").size(), 2 * 16u)
        << "a sheet and its tileset each";
}

// Every graphics set the run wrote, the four no tile set draws among them,
// as the stand-in drew its 8x8 pictures: 16 greys, index 0 transparent,
// black up to 256 entries.
TEST(TileSheets, HoldEveryWholeTileOfEachGraphicsSet) {
    std::vector<Rgb> greys;
    for (uint8_t i = 0; i < 16; ++i)
        greys.push_back({uint8_t(17 * i), uint8_t(17 * i), uint8_t(17 * i)});
    greys.resize(256, Rgb{0, 0, 0});
    size_t sets = 0;
    for (const standin::ExtractJob& job : standin::kGraphicsJobs) {
        const std::string gfx = job.path;
        SCOPED_TRACE(gfx);
        const std::string stem = resource_stem(gfx);
        const std::string indices =
            read_file(standin_expected_folder() + "/Resources/Tiles/" + stem + ".indices");
        ASSERT_FALSE(indices.empty());
        const std::string sheet = clean_run_root() + "/Resources/Tiles/" + stem + ".png";
        EXPECT_EQ(distinct_chunks(sheet), kIndexedChunks);
        const IndexedPng png = read_png_indexed(sheet);
        EXPECT_EQ(png.bit_depth, 8);
        ASSERT_EQ(png.width, 128u);
        ASSERT_TRUE(std::string(png.indices.begin(), png.indices.end()) == indices)
            << "the indices differ from the drawing";
        EXPECT_EQ(png.palette, greys);
        EXPECT_EQ(png.opacity, std::vector<uint8_t>{0});
        EXPECT_TRUE(fs::is_regular_file(clean_run_root() + "/Resources/Tiles/" + stem + ".tsx"));
        sets++;
    }
    EXPECT_EQ(sets, 18u);
    EXPECT_EQ(file_names_below(clean_run_root() + "/Resources/Tiles").size(), 2 * 18u);
}

// Tiled itself loads a level sheet's tileset and a tile sheet's (one whose
// file ends in part of a tile): it exits 0 even when it cannot, so what it
// exported is read back. Its tile count comes from the image it loaded
// (every cell of the grid), so a count above zero says it found the PNG.
TEST(Tilesets, TiledLoadsThemWithTheirSheets) {
    if (!fs::exists("/usr/bin/tiled")) {
        GTEST_SKIP() << "tiled is not installed (scripts/setup.sh --tests installs it)";
    }
    const struct {
        const char* tsx;
        int tile_side;
        int width;
        int height;
    } cases[] = {
        {"Resources/Sheets/Boss Lairs.tsx", 32, 512, 256},
        {"Resources/Tiles/Backgrounds/Temple BG.tsx", 8, 128, 88},
    };
    TempFolder scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tsx);
        const std::string out = scratch.path + "/tileset.json";
        fs::remove(out);
        const std::string command =
            "cd " + shell_quoted(scratch.path) +
            " && QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + shell_quoted(scratch.path) +
            " timeout 60 tiled --export-tileset json " +
            shell_quoted(clean_run_root() + "/" + c.tsx) + " tileset.json >log 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << read_file(scratch.path + "/log");
        const json tileset = json::parse(read_file(out), nullptr, false);
        ASSERT_TRUE(tileset.is_object())
            << "Tiled wrote no tileset: " << read_file(scratch.path + "/log");
        EXPECT_EQ(tileset["tilewidth"], c.tile_side);
        EXPECT_EQ(tileset["tileheight"], c.tile_side);
        EXPECT_EQ(tileset["columns"], 16);
        EXPECT_EQ(tileset["imagewidth"], c.width);
        EXPECT_EQ(tileset["imageheight"], c.height);
        EXPECT_EQ(tileset["tilecount"], 16 * (c.height / c.tile_side)) << "the image did not load";
        // Tiled writes the image's path relative to where it exported.
        ASSERT_TRUE(tileset["image"].is_string());
        const fs::path image = fs::path(scratch.path) / tileset["image"].get<std::string>();
        EXPECT_TRUE(fs::equivalent(
            image, fs::path(clean_run_root() + "/" + c.tsx).replace_extension(".png")))
            << image;
    }
}

// Every map, rendered by Tiled's own tmxrasterizer, is its tile set's level
// sheet pixel for pixel (transparent where the sheet is).
TEST(Maps, TiledDrawsEachAsItsLevelSheet) {
    if (!fs::exists("/usr/bin/tmxrasterizer")) {
        GTEST_SKIP() << "tmxrasterizer is not installed (scripts/setup.sh --tests installs tiled)";
    }
    TempFolder scratch;
    size_t maps = 0;
    for (const standin::RenderJob& job : standin::kRenderJobs) {
        const std::string folder = job.folder;
        const std::string sheet = clean_run_root() + "/Resources/Sheets/" + folder + ".png";
        const std::string tmx = clean_run_root() + "/Resources/Maps/" + folder + ".tmx";
        if (!fs::exists(sheet)) {
            EXPECT_FALSE(fs::exists(tmx)) << "a skipped set has no map";
            continue;
        }
        SCOPED_TRACE(folder);
        const std::string drawn = scratch.path + "/" + folder + ".png";
        const std::string command =
            "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=" + shell_quoted(scratch.path) +
            " timeout 60 tmxrasterizer " + shell_quoted(tmx) + " " + shell_quoted(drawn) + " >" +
            shell_quoted(scratch.path + "/log") + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << read_file(scratch.path + "/log");
        uint32_t width = 0, sheet_width = 0;
        const std::vector<uint8_t> rendered = decode_png_to_rgba(drawn, &width);
        const std::vector<uint8_t> wanted = decode_png_to_rgba(sheet, &sheet_width);
        ASSERT_FALSE(rendered.empty())
            << "tmxrasterizer wrote no image: " << read_file(scratch.path + "/log");
        ASSERT_EQ(width, sheet_width);
        ASSERT_EQ(rendered.size(), wanted.size());
        size_t opaque = 0;
        for (size_t p = 0; p < wanted.size(); p += 4) {
            if (wanted[p + 3] == 0) {
                ASSERT_EQ(rendered[p + 3], 0) << "pixel " << p / 4 % width << "," << p / 4 / width;
                continue;
            }
            ++opaque;
            ASSERT_TRUE(std::equal(&wanted[p], &wanted[p + 4], &rendered[p]))
                << "pixel " << p / 4 % width << "," << p / 4 / width;
        }
        EXPECT_GT(opaque, 0u) << "an empty drawing proves nothing";
        maps++;
    }
    EXPECT_EQ(maps, 16u);
}

// A map's tileset image is its graphics set's tile sheet once in each of
// the eight sub-palettes: index 16 s + the tile's colour index, as the
// stand-in drew its 8x8 pictures, with the set's palette.
TEST(Maps, TilesetsAreTheTileSheetInEachSubPalette) {
    for (const standin::RenderJob& job : standin::kRenderJobs) {
        const std::string folder = job.folder;
        const std::string png = clean_run_root() + "/Resources/Maps/" + folder + ".png";
        if (!fs::exists(png)) continue;
        SCOPED_TRACE(folder);
        const std::string tiles = read_file(standin_expected_folder() + "/Resources/Tiles/" +
                                            resource_stem(job.gfx) + ".indices");
        ASSERT_FALSE(tiles.empty());
        const IndexedPng sheet = read_png_indexed(png);
        ASSERT_EQ(sheet.width, 128u);
        std::vector<Rgb> palette = colours_of(read_file(standin_expected_folder() + "/" + job.pal));
        palette.resize(256, Rgb{0, 0, 0});
        EXPECT_EQ(sheet.palette, palette);
        // Eight bands of whole rows of 16 tiles, each at least the set.
        ASSERT_EQ(sheet.height % 64, 0u);
        const size_t band = sheet.indices.size() / 8;
        ASSERT_GE(band, tiles.size());
        for (size_t s = 0; s < 8; ++s) {
            for (size_t i = 0; i < tiles.size(); ++i) {
                ASSERT_EQ(sheet.indices[s * band + i], 16 * s + static_cast<uint8_t>(tiles[i]))
                    << "sub-palette " << s << ", pixel " << i;
            }
        }
    }
}

// The JASC palette and Adobe Color Table of each palette: the same 8-bit
// values as the tile images, in the layouts those programs read.
TEST(PaletteExports, JascAndAdobeFilesHoldTheColoursOfEachPalette) {
    size_t exported = 0;
    for (const standin::ExtractJob& job : standin::kPaletteJobs) {
        const std::string pal_path = job.path;
        SCOPED_TRACE(pal_path);
        const std::string stem = resource_stem(pal_path);
        const std::vector<Rgb> colours =
            colours_of(read_file(standin_expected_folder() + "/" + pal_path));
        std::string jasc = "JASC-PAL\r\n0100\r\n128\r\n";
        std::string act(772, '\0');
        for (size_t k = 0; k < 128; ++k) {
            jasc += std::to_string(colours[k][0]) + " " + std::to_string(colours[k][1]) + " " +
                    std::to_string(colours[k][2]) + "\r\n";
            for (size_t ch = 0; ch < 3; ++ch) act[3 * k + ch] = static_cast<char>(colours[k][ch]);
        }
        act.replace(768, 4, std::string("\x00\x80\xFF\xFF", 4));
        const std::string root = clean_run_root() + "/Resources/Palettes/" + stem;
        EXPECT_EQ(read_file(root + ".pal"), jasc);
        EXPECT_TRUE(read_file(root + ".act") == act);
        exported++;
    }
    EXPECT_EQ(exported, 41u);
    EXPECT_EQ(file_names_below(clean_run_root() + "/Resources/Palettes").size(), 4 * 41u);
}

}  // namespace
