// What kind of entry a path names, as a record's check and a run's outputs
// ask it: a regular file (through links) or something else.
#include "base/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

struct EntryCase {
    const char* name;
    bool regular;     // regular_file_at
    int replaceable;  // replaceable_file
};

class Entry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(Entry, IsTakenForWhatItIs) {
    const EntryCase& c = GetParam();
    TempFolder dir;
    write_file(dir.path + "/file", "bytes");
    fs::create_directory(dir.path + "/folder");
    fs::create_symlink(dir.path + "/file", dir.path + "/link");
    ASSERT_EQ(::mkfifo((dir.path + "/pipe").c_str(), 0600), 0);
    const std::string path = dir.path + "/" + c.name;
    EXPECT_EQ(regular_file_at(path.c_str()), c.regular);
    EXPECT_EQ(replaceable_file(path.c_str()), c.replaceable);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Entry,
                         ::testing::Values(EntryCase{"file", true, 0},
                                           EntryCase{"missing", false, 0},
                                           EntryCase{"folder", false, EISDIR},
                                           // A read follows the link; a rename would replace it.
                                           EntryCase{"link", true, not_a_file(S_IFLNK)},
                                           EntryCase{"pipe", false, not_a_file(S_IFIFO)}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
