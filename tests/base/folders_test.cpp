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
    const char* reason;  // the line's reason for it
    const char* gone;    // a folder this call made and removed again, or nullptr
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
        std::string reason = c.reason;  // {} stands for the scratch folder
        if (const size_t at = reason.find("{}"); at != std::string::npos) {
            reason.replace(at, 2, dir.path);
        }
        EXPECT_EQ(folder_failure_reason(c.error, failed), reason);
    }
    if (c.gone != nullptr) {
        EXPECT_FALSE(fs::exists(dir.path + "/" + c.gone)) << c.gone;
    }
    EXPECT_EQ(read_file(dir.path + "/old/keep/mine"), "mine");
}

INSTANTIATE_TEST_SUITE_P(
    Paths, MakeFolder,
    ::testing::Values(
        FolderCase{"AllNew", nullptr, "a/b/c", 0, "", "", nullptr},
        FolderCase{"SomeThereAlready", nullptr, "old/keep/new/deeper", 0, "", "", nullptr},
        FolderCase{"AllThereAlready", nullptr, "old/keep", 0, "", "", nullptr},
        FolderCase{"TrailingAndDoubleSlashes", nullptr, "x//y/z/", 0, "", "", nullptr},
        FolderCase{"PlainFileInPlaceOfTheFolder", "TIS Files", "TIS Files", EEXIST, "TIS Files",
                   "a file by that name is in the way", nullptr},
        FolderCase{"PlainFileInPlaceOfAParent", "old/keep/file", "old/keep/file/a/b", ENOTDIR,
                   "old/keep/file/a", "Not a directory (\"{}/old/keep/file\" is a file)", nullptr},
        // Two folders made, then a name too long: neither is left.
        FolderCase{"FailureAfterFoldersMade", nullptr,
                   "new/newer/a123456789b123456789c123456789d123456789e123456789f123456789"
                   "g123456789h123456789i123456789j123456789k123456789l123456789m123456789"
                   "n123456789o123456789p123456789q123456789r123456789s123456789t123456789"
                   "u123456789v123456789w123456789x123456789y123456789z123456789",
                   ENAMETOOLONG,
                   "new/newer/a123456789b123456789c123456789d123456789e123456789f123456789"
                   "g123456789h123456789i123456789j123456789k123456789l123456789m123456789"
                   "n123456789o123456789p123456789q123456789r123456789s123456789t123456789"
                   "u123456789v123456789w123456789x123456789y123456789z123456789",
                   "File name too long", "new"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(MakeFolder, RelativePathsAndTheRoot) {
    EXPECT_EQ(make_folder_with_parents("/"), 0);
    EXPECT_EQ(make_folder_with_parents("."), 0);
    std::string failed = "untouched";
    EXPECT_EQ(make_folder_with_parents("", &failed), ENOENT);
    EXPECT_EQ(failed, "");
}

}  // namespace
