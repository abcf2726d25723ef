// Making a folder with its parents: what is made, what is left as it was,
// and which folder a failure names with which reason.
#include "base/folders.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "support/file_bytes.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

struct FolderCase {
    const char* name;
    const char* in_place;  // a plain file made first, or nullptr
    const char* path;      // below the scratch folder
    int error;
    const char* failed;  // the folder named, below the scratch folder
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.name;
}

class MakeFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(MakeFolder, MakesWhatIsMissingOrNamesWhatStoppedIt) {
    const FolderCase& c = GetParam();
    TempFolder dir;
    fs::create_directories(dir.path + "/old/keep");
    write_file(dir.path + "/old/keep/mine", "mine");
    if (c.in_place != nullptr) write_file(dir.path + "/" + c.in_place, "in the way");
    std::string failed = "untouched";
    EXPECT_EQ(make_folder_with_parents(dir.path + "/" + c.path, &failed), c.error);
    if (c.error == 0) {
        EXPECT_TRUE(fs::is_directory(dir.path + "/" + c.path));
        EXPECT_EQ(failed, "untouched");
    } else {
        EXPECT_EQ(failed, dir.path + "/" + c.failed);
    }
    EXPECT_EQ(read_file(dir.path + "/old/keep/mine"), "mine");
}

INSTANTIATE_TEST_SUITE_P(
    Paths, MakeFolder,
    ::testing::Values(FolderCase{"AllNew", nullptr, "a/b/c", 0, ""},
                      FolderCase{"SomeThereAlready", nullptr, "old/keep/new/deeper", 0, ""},
                      FolderCase{"AllThereAlready", nullptr, "old/keep", 0, ""},
                      FolderCase{"TrailingAndDoubleSlashes", nullptr, "x//y/z/", 0, ""},
                      FolderCase{"PlainFileInPlaceOfTheFolder", "TIS Files", "TIS Files", EEXIST,
                                 "TIS Files"},
                      FolderCase{"PlainFileInPlaceOfAParent", "old/keep/file", "old/keep/file/a/b",
                                 EEXIST, "old/keep/file"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(MakeFolder, RelativePathsAndTheRoot) {
    EXPECT_EQ(make_folder_with_parents("/"), 0);
    EXPECT_EQ(make_folder_with_parents("."), 0);
    std::string failed = "untouched";
    EXPECT_EQ(make_folder_with_parents("", &failed), ENOENT);
    EXPECT_EQ(failed, "");
}

}  // namespace
