// The builder predicts each render job's pictures from what it drew and
// chose; here they are worked out again from the map, graphics and palette
// files, by the file formats' rules, and must agree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "standin/standin_files.h"

namespace fs = std::filesystem;

namespace {

struct RenderSet {
    const char* folder;
    const char* tis;
    const char* gfx;
    const char* pal;
    int last_tile;
    bool predicted;  // all three inputs are written by some extraction job
};

const RenderSet kRenderSets[] = {
    {"Jungles", "Jungles.TIS", "Jungles.GFX", "Jungles.PAL", 585, true},
    {"Caves - Brown", "Caves.TIS", "Caves.GFX", "Caves - Brown.PAL", 435, true},
    {"Caves - Purple", "Caves.TIS", "Caves.GFX", "Caves - Purple.PAL", 435, true},
    {"Caves - Green", "Caves.TIS", "Caves.GFX", "Caves - Green.PAL", 435, true},
    {"Mine Shafts", "Mine Shafts.TIS", "Mine Shafts.GFX", "Mine Shafts.PAL", 252, true},
    {"Mines - Normal", "Mines.TIS", "Mines.GFX", "Mines - Normal.PAL", 348, true},
    {"Mines - Misty", "Mines.TIS", "Mines.GFX", "Mines - Misty.PAL", 348, true},
    {"Mine Carts", "Mine Carts.TIS", "Mine Carts.GFX", "Mine Carts.PAL", 230, false},
    {"Factories", "Factories.TIS", "Factories.GFX", "Factories.PAL", 213, true},
    {"Water Corals - Normal", "Water Corals.TIS", "Water Corals.GFX", "Water Corals - Normal.PAL",
     571, false},
    {"Water Corals - Blue", "Water Corals.TIS", "Water Corals.GFX", "Water Corals - Blue.PAL", 571,
     false},
    {"Water Corals - Red", "Water Corals.TIS", "Water Corals.GFX", "Water Corals - Red.PAL", 571,
     false},
    {"Water Corals - Foggy", "Water Corals.TIS", "Water Corals.GFX", "Water Corals - Foggy.PAL",
     571, false},
    {"Temples", "Temples.TIS", "Temples.GFX", "Temples.PAL", 291, true},
    {"Snow Glaciers", "Snow Glaciers.TIS", "Snow Glaciers.GFX", "Snow Glaciers.PAL", 386, true},
    {"Ice Caves", "Ice Caves.TIS", "Ice Caves.GFX", "Ice Caves.PAL", 392, true},
    {"Tree Towns - Brown", "Tree Towns.TIS", "Tree Towns.GFX", "Tree Towns - Brown.PAL", 128, true},
    {"Tree Towns - Purple", "Tree Towns.TIS", "Tree Towns.GFX", "Tree Towns - Purple.PAL", 128,
     true},
    {"Forests", "Forests.TIS", "Forests.GFX", "Forests.PAL", 389, true},
    {"Ship Deck", "Ship Deck.TIS", "Ship Deck.GFX", "Ship Deck.PAL", 124, true},
    {"Boss Lairs", "Boss Lairs.TIS", "Boss Lairs.GFX", "Boss Lairs.PAL", 121, true},
};

uint16_t word_at(const std::vector<uint8_t>& bytes, size_t offset) {
    return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

// What the map asks of the renderer, gathered while decoding.
struct MapUse {
    bool palette[8] = {};
    bool flip[4] = {};
    bool priority = false;
    bool tiles_in_range = true;
};

std::vector<uint8_t> decode_level_tiles(const RenderSet& set, MapUse& use) {
    auto tis = read_bytes(expected_path(std::string("TIS Files/") + set.tis));
    auto gfx = read_bytes(expected_path(std::string("GFX Files/Levels/") + set.gfx));
    auto pal = read_bytes(expected_path(std::string("PAL Files/Levels/") + set.pal));
    std::vector<uint8_t> out;
    if (tis.size() < 32u * (set.last_tile + 1) || pal.size() < 256) return out;
    for (int t = 0; t <= set.last_tile; t++)
        for (int py = 0; py < 32; py++)
            for (int px = 0; px < 32; px++) {
                uint16_t cell =
                    word_at(tis, static_cast<size_t>(32 * t + 8 * (py / 8) + 2 * (px / 8)));
                size_t tile = cell & 0x3FF;
                int palette = (cell >> 10) & 7;
                int flip = cell >> 14;
                use.palette[palette] = use.flip[flip] = true;
                use.priority = use.priority || (cell & 0x2000) != 0;
                if (32 * tile + 32 > gfx.size()) {
                    use.tiles_in_range = false;
                    return {};
                }
                int sx = flip & 1 ? 7 - px % 8 : px % 8;
                int sy = flip & 2 ? 7 - py % 8 : py % 8;
                size_t row = 32 * tile + 2 * static_cast<size_t>(sy);
                int bit = 7 - sx;
                int index = (gfx[row] >> bit & 1) | (gfx[row + 1] >> bit & 1) << 1 |
                            (gfx[row + 16] >> bit & 1) << 2 | (gfx[row + 17] >> bit & 1) << 3;
                uint16_t colour = word_at(pal, static_cast<size_t>(2 * (16 * palette + index)));
                out.push_back(static_cast<uint8_t>((colour & 31) * 8));
                out.push_back(static_cast<uint8_t>((colour >> 5 & 31) * 8));
                out.push_back(static_cast<uint8_t>((colour >> 10 & 31) * 8));
                out.push_back(index == 0 ? 0 : 255);
            }
    return out;
}

bool has_marked_colour(const RenderSet& set) {
    auto pal = read_bytes(expected_path(std::string("PAL Files/Levels/") + set.pal));
    for (size_t i = 1; i < pal.size(); i += 2)
        if (pal[i] & 0x80) return true;
    return false;
}

TEST(StandinPredictions, FollowFromTheMapGraphicsAndPaletteFiles) {
    for (const RenderSet& set : kRenderSets) {
        SCOPED_TRACE(set.folder);
        fs::path rgba = expected_path(std::string("Resources/Tilesets/") + set.folder + ".rgba");
        ASSERT_EQ(fs::exists(rgba), set.predicted);
        if (!set.predicted) continue;
        MapUse use;
        std::vector<uint8_t> decoded = decode_level_tiles(set, use);
        ASSERT_TRUE(use.tiles_in_range) << "a map word names a tile the graphics lack";
        ASSERT_EQ(decoded.size(), 4096u * (set.last_tile + 1));
        EXPECT_TRUE(decoded == read_bytes(rgba));
        // The sets must exercise every field a renderer can get wrong.
        for (bool used : use.palette) EXPECT_TRUE(used) << "a sub-palette goes unused";
        for (bool used : use.flip) EXPECT_TRUE(used) << "a flip value goes unused";
        EXPECT_TRUE(use.priority);
        EXPECT_TRUE(has_marked_colour(set)) << "no colour word with bit 15";
    }
}

// Nothing in the catalogue writes these two, so they must not be predicted.
TEST(StandinPredictions, InputsNoJobWritesAreAbsent) {
    EXPECT_FALSE(fs::exists(expected_path("TIS Files/Water Corals.TIS")));
    EXPECT_FALSE(fs::exists(expected_path("PAL Files/Levels/Mine Carts.PAL")));
}

}  // namespace
