// The builder predicts each render job's pictures from what it drew and
// chose; here they are worked out again from the map, graphics and palette
// files, by the file formats' rules, and must agree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "standin/catalogue.h"
#include "standin_files.h"

namespace fs = std::filesystem;

namespace {

// Two inputs that no extraction job writes; the five render jobs that read
// one of them get no prediction.
constexpr char kUnwrittenMap[] = "TIS Files/Water Corals.TIS";
constexpr char kUnwrittenPalette[] = "PAL Files/Levels/Mine Carts.PAL";

bool predicted(const standin::RenderJob& job) {
    return std::string(job.tis) != kUnwrittenMap && std::string(job.pal) != kUnwrittenPalette;
}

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

std::vector<uint8_t> decode_level_tiles(const standin::RenderJob& set, MapUse& use) {
    auto tis = read_bytes(expected_path(set.tis));
    auto gfx = read_bytes(expected_path(set.gfx));
    auto pal = read_bytes(expected_path(set.pal));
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

bool has_marked_colour(const standin::RenderJob& set) {
    auto pal = read_bytes(expected_path(set.pal));
    for (size_t i = 1; i < pal.size(); i += 2)
        if (pal[i] & 0x80) return true;
    return false;
}

TEST(StandinPredictions, FollowFromTheMapGraphicsAndPaletteFiles) {
    int predictions = 0;
    for (const standin::RenderJob& set : standin::kRenderJobs) {
        SCOPED_TRACE(set.folder);
        fs::path rgba = expected_path(std::string("Resources/Tilesets/") + set.folder + ".rgba");
        ASSERT_EQ(fs::exists(rgba), predicted(set));
        if (!predicted(set)) continue;
        predictions++;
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
    EXPECT_EQ(predictions, 21 - 5);
}

// Nothing in the catalogue writes these two, so they must not be predicted.
TEST(StandinPredictions, InputsNoJobWritesAreAbsent) {
    EXPECT_FALSE(fs::exists(expected_path(kUnwrittenMap)));
    EXPECT_FALSE(fs::exists(expected_path(kUnwrittenPalette)));
}

}  // namespace
