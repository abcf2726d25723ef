// The folders on the way to a file: made when missing, left when there, and
// the reason when one cannot be made.
#include "base/folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(ParentFolders, MadeWhenMissingLeftWhenThereAndTheReasonWhenNot) {
    char name[] = "/tmp/gfxrip-folders-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string root = name;
    std::ofstream(root + "/plain") << "a file";

    const struct {
        std::string path;
        int error;
        const char* made;  // a folder there afterwards, or none
    } cases[] = {
        {root + "/Resources/Tiles/Levels/Jungles.png", 0, "/Resources/Tiles/Levels"},
        {root + "/Resources/Tiles/Map/Map Icons.png", 0, "/Resources/Tiles/Map"},
        {root + "/top.png", 0, nullptr},
        {root + "/plain/Levels/Jungles.png", ENOTDIR, nullptr},
        {root + "/plain", 0, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(make_parent_folders(c.path), c.error) << c.path;
        if (c.made != nullptr) {
            EXPECT_TRUE(fs::is_directory(root + c.made)) << c.made;
        }
    }
    EXPECT_FALSE(fs::exists(root + "/top.png"));
    EXPECT_TRUE(fs::is_regular_file(root + "/plain"));
    fs::remove_all(root);
}

}  // namespace
