// File names cut from paths: the sheets, tilesets and palette files are
// named after the last name of their source, without its extension.
#include "base/path_text.h"

#include <gtest/gtest.h>

namespace {

TEST(PathText, LastNameAndItsExtension) {
    const struct {
        const char* path;
        const char* name;
        const char* without;
    } cases[] = {
        {"PAL Files/Levels/Jungles.PAL", "Jungles.PAL", "PAL Files/Levels/Jungles"},
        {"Resources/Tilesets/Caves - Brown", "Caves - Brown", "Resources/Tilesets/Caves - Brown"},
        {"Resources/Tiles/v1.2/Sheet", "Sheet", "Resources/Tiles/v1.2/Sheet"},  // a folder's dot
        {"Levels/.hidden", ".hidden", "Levels/.hidden"},  // a dot that starts the name
        {"a.b.png", "a.b.png", "a.b"},
        {"Jungles", "Jungles", "Jungles"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(file_name(c.path), c.name) << c.path;
        EXPECT_EQ(without_extension(c.path), c.without) << c.path;
    }
}

}  // namespace
