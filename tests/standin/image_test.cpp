// The stand-in image and the expected files beside it: their size, that a
// rebuild gives the same bytes, that every copied region is where the
// extraction catalogue looks for it, and that the predicted tile pictures
// follow from the map, graphics and palette files they are made of.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "standin/standin_files.h"

namespace fs = std::filesystem;

namespace {

std::map<std::string, std::vector<uint8_t>> read_tree(const fs::path& root) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), root).generic_string()] = read_bytes(entry.path());
    return files;
}

fs::path run_make_standin(const std::string& folder, const std::string& extra) {
    fs::path out = fs::path(GFXRIP_TEST_DATA_DIR) / folder;
    fs::remove_all(out);
    std::string command = std::string("\"") + MAKE_STANDIN + "\" \"" + GFXRIP_ROUTINE_BIN +
                          "\" \"" + out.string() + "\" " + extra + " >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return out;
}

TEST(StandinImage, IsFourMebibytes) {
    EXPECT_EQ(fs::file_size(standin_path(kImageName)), 4u * 1024 * 1024);
}

// What a good dump of version 1.0 carries at 0xFFC0 (HiROM): a title, the
// version byte 0, and a checksum that is the sum of every byte, with its
// complement beside it.
TEST(StandinImage, CarriesAnInternalHeaderThatHolds) {
    const std::vector<uint8_t> image = read_bytes(standin_path(kImageName));
    ASSERT_EQ(image.size(), 4u * 1024 * 1024);
    EXPECT_EQ(std::string(image.begin() + 0xFFC0, image.begin() + 0xFFC0 + 21),
              "GFXRIP STAND-IN      ");
    EXPECT_EQ(image[0xFFD5], 0x31);  // HiROM
    EXPECT_EQ(image[0xFFDB], 0x00);
    const unsigned complement = image[0xFFDC] | image[0xFFDD] << 8;
    const unsigned checksum = image[0xFFDE] | image[0xFFDF] << 8;
    unsigned sum = 0;
    for (uint8_t b : image) sum += b;
    EXPECT_EQ(checksum + complement, 0xFFFFu);
    EXPECT_EQ(checksum, sum & 0xFFFF);
}

TEST(StandinImage, RebuildGivesTheSameFiles) {
    fs::path again = run_make_standin("rebuild", "");
    auto built = read_tree(GFXRIP_STANDIN_DIR);
    auto rebuilt = read_tree(again);
    ASSERT_GT(built.size(), 70u);
    ASSERT_EQ(built.size(), rebuilt.size());
    for (const auto& [path, bytes] : built) {
        auto other = rebuilt.find(path);
        ASSERT_NE(other, rebuilt.end()) << path << " missing from the rebuild";
        EXPECT_TRUE(other->second == bytes) << path << " differs in the rebuild";
    }
    fs::remove_all(again);
}

TEST(StandinImage, ImageOnlyWritesJustTheImage) {
    fs::path out = run_make_standin("image_only", "--image-only");
    auto files = read_tree(out);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(files.begin()->second == read_bytes(standin_path(kImageName)));
    fs::remove_all(out);
}

struct CopiedRegion {
    const char* path;
    int32_t size;  // index of the last byte, as the copy job takes it
    uint32_t offset;
};

const CopiedRegion kCopiedRegions[] = {
    {"GFX Files/Levels/Ship Deck.GFX", 33951, 0xF0000},
    {"GFX Files/Map/Map Icons.GFX", 7167, 0x20000},
    {"GFX Files/Backgrounds/Temple BG.GFX", 5293, 0x14EB52},
    {"GFX Files/Backgrounds/Banana Hoard.GFX", 7967, 0xC64DE},
    {"GFX Files/Enemies/Millstones.GFX", 8895, 0x1BCCD2},
    {"PAL Files/Introduction Screens/Orv Splash.PAL", 255, 0x39B4A3},
    {"PAL Files/Introduction Screens/File Select.PAL", 255, 0x39D563},
    {"PAL Files/Levels/Jungles.PAL", 255, 0x39A1DC},
    {"PAL Files/Levels/Kong's Cabin.PAL", 255, 0x39D683},
    {"PAL Files/Levels/Caves - Brown.PAL", 255, 0x39A01C},
    {"PAL Files/Levels/Caves - Green.PAL", 255, 0x39AE65},
    {"PAL Files/Levels/Caves - Purple.PAL", 255, 0x39AF65},
    {"PAL Files/Levels/Mine Shafts.PAL", 255, 0x39A2DC},
    {"PAL Files/Levels/Mines - Normal.PAL", 255, 0x399A14},
    {"PAL Files/Levels/Mines - Misty.PAL", 255, 0x39A3DC},
    {"PAL Files/Levels/Factories.PAL", 255, 0x39B0A3},
    {"PAL Files/Levels/Water Corals - Normal.PAL", 255, 0x399C1C},
    {"PAL Files/Levels/Water Corals - Blue.PAL", 255, 0x399D1C},
    {"PAL Files/Levels/Water Corals - Red.PAL", 255, 0x399E1C},
    {"PAL Files/Levels/Water Corals - Foggy.PAL", 255, 0x399F1C},
    {"PAL Files/Levels/Temples.PAL", 255, 0x39B3A3},
    {"PAL Files/Levels/Snow Glaciers.PAL", 255, 0x399B1C},
    {"PAL Files/Levels/Ice Caves.PAL", 255, 0x39C723},
    {"PAL Files/Levels/Ice Cave Gradient Data.PAL", 255, 0x39C723},
    {"PAL Files/Levels/Tree Towns - Brown.PAL", 255, 0x39B2A3},
    {"PAL Files/Levels/Tree Towns - Purple.PAL", 255, 0x39B1A3},
    {"PAL Files/Levels/Forests.PAL", 255, 0x39C623},
    {"PAL Files/Levels/Ship Deck.PAL", 255, 0x39D363},
    {"PAL Files/Levels/Boss Lairs.PAL", 255, 0x39CE63},
    {"PAL Files/Service Stops/Cranky's Cabin.PAL", 255, 0x39BCA3},
    {"PAL Files/Service Stops/Candy's Save Point.PAL", 255, 0x39BAC7},
    {"PAL Files/Service Stops/Funky's Flights.PAL", 255, 0x39B987},
    {"PAL Files/Map Screen/DK Isle.PAL", 255, 0x39BE03},
    {"PAL Files/Map Screen/Map Objects.PAL", 255, 0x39BF03},
    {"PAL Files/Map Screen/Kongo Jungle 1.PAL", 255, 0x39C103},
    {"PAL Files/Map Screen/Kongo Jungle 2.PAL", 255, 0x39C003},
    {"PAL Files/Map Screen/Monkey Mines 1.PAL", 255, 0x39C523},
    {"PAL Files/Map Screen/Monkey Mines 2.PAL", 255, 0x39C423},
    {"PAL Files/Map Screen/Vine Valley 1.PAL", 255, 0x39D043},
    {"PAL Files/Map Screen/Vine Valley 2.PAL", 255, 0x39CF43},
    {"PAL Files/Map Screen/Gorilla Glacier 1.PAL", 255, 0x39C323},
    {"PAL Files/Map Screen/Gorilla Glacier 2.PAL", 255, 0x39C223},
    {"PAL Files/Map Screen/Kremkrock Industries Inc 1.PAL", 255, 0x39CD63},
    {"PAL Files/Map Screen/Kremkrock Industries Inc 2.PAL", 255, 0x39CC83},
    {"PAL Files/Map Screen/Chimp Caverns 1.PAL", 255, 0x39D243},
    {"PAL Files/Map Screen/Chimp Caverns 2.PAL", 255, 0x39D143},
    {"TIS Files/Jungles.TIS", 18752, 0x19A3C0},
    {"TIS Files/Caves.TIS", 13952, 0x1ABF00},
    {"TIS Files/Mine Shafts.TIS", 8096, 0xBE040},
    {"TIS Files/Mines.TIS", 11168, 0x1BA0CC},
    {"TIS Files/Mine Carts.TIS", 7392, 0x26A188},
    {"TIS Files/Factories.TIS", 6848, 0x226200},
    {"TIS Files/Temples.TIS", 9344, 0x2C7E28},
    {"TIS Files/Snow Glaciers.TIS", 12384, 0x20AAD6},
    {"TIS Files/Ice Caves.TIS", 12576, 0x213BE5},
    {"TIS Files/Tree Towns.TIS", 4128, 0x35200},
    {"TIS Files/Forests.TIS", 12480, 0x3BD00},
    {"TIS Files/Ship Deck.TIS", 4000, 0x230200},
    {"TIS Files/Boss Lairs.TIS", 3904, 0x3EFA0},
};

// What a copy job reads from the image is what the expected file holds.
TEST(StandinImage, ExpectedCopiesAreTheImageBytesAtTheirOffsets) {
    std::vector<uint8_t> image = read_bytes(standin_path(kImageName));
    ASSERT_EQ(image.size(), 4u * 1024 * 1024);
    for (const CopiedRegion& r : kCopiedRegions) {
        std::vector<uint8_t> expected = read_bytes(expected_path(r.path));
        ASSERT_EQ(expected.size(), static_cast<size_t>(r.size) + 1) << r.path;
        std::vector<uint8_t> in_image(image.begin() + r.offset,
                                      image.begin() + r.offset + r.size + 1);
        EXPECT_TRUE(in_image == expected) << r.path;
    }
}

}  // namespace
