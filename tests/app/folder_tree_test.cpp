// The folder tree a run makes, taken from the two catalogues: the folders
// as literals here, so that a catalogue that loses or gains a folder shows.
#include "app/folder_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

// In the order they are made: a full disk or inode table names the first
// one that fails, so the order is part of what a run says.
const std::vector<std::string> kTree = {
    "GFX Files/Levels/",
    "GFX Files/Map/",
    "GFX Files/Backgrounds/",
    "GFX Files/Enemies/",
    "PAL Files/Levels/",
    "PAL Files/Introduction Screens/",
    "PAL Files/Service Stops/",
    "PAL Files/Map Screen/",
    "PAL Files/Objects/",
    "TIS Files/",
    "Resources/Tilesets/Jungles/",
    "Resources/Tilesets/Caves - Brown/",
    "Resources/Tilesets/Caves - Purple/",
    "Resources/Tilesets/Caves - Green/",
    "Resources/Tilesets/Mine Shafts/",
    "Resources/Tilesets/Mines - Normal/",
    "Resources/Tilesets/Mines - Misty/",
    "Resources/Tilesets/Mine Carts/",
    "Resources/Tilesets/Factories/",
    "Resources/Tilesets/Water Corals - Normal/",
    "Resources/Tilesets/Water Corals - Blue/",
    "Resources/Tilesets/Water Corals - Red/",
    "Resources/Tilesets/Water Corals - Foggy/",
    "Resources/Tilesets/Temples/",
    "Resources/Tilesets/Snow Glaciers/",
    "Resources/Tilesets/Ice Caves/",
    "Resources/Tilesets/Tree Towns - Brown/",
    "Resources/Tilesets/Tree Towns - Purple/",
    "Resources/Tilesets/Forests/",
    "Resources/Tilesets/Ship Deck/",
    "Resources/Tilesets/Boss Lairs/",
    "Resources/Sheets/",
};

TEST(FolderTree, EveryFolderOfBothCataloguesInTheOrderMade) {
    EXPECT_EQ(output_folder_tree(), kTree);
}

// On disk: the tree and the parents on the way, nothing else.
TEST(FolderTree, MakesTheTreeAndItsParentsOnly) {
    TempFolder dir;
    const fs::path before = fs::current_path();
    fs::current_path(dir.path);
    const std::string failure = create_output_folders();
    std::vector<std::string> made;
    for (const auto& entry : fs::recursive_directory_iterator(".")) {
        EXPECT_TRUE(entry.is_directory()) << entry.path();
        made.push_back(entry.path().lexically_relative(".").generic_string() + "/");
    }
    fs::current_path(before);

    EXPECT_EQ(failure, "");
    std::vector<std::string> want = kTree;
    want.insert(want.end(), {"GFX Files/", "PAL Files/", "Resources/", "Resources/Tilesets/"});
    std::sort(want.begin(), want.end());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, want);
}

}  // namespace
