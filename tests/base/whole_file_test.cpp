// Whole-file writes: the file at the final name is the new bytes, or what
// it was before; no temporary file outlives a call.
#include "base/whole_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>

#include "support/file_bytes.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

class WholeFile : public ::testing::Test {
   protected:
    int write(const std::string& name, const std::string& bytes) {
        return write_whole_file((dir.path + "/" + name).c_str(), bytes.data(), bytes.size());
    }
    std::string path(const std::string& name) const { return dir.path + "/" + name; }
    // Names in the folder, sorted, so that a leftover ".part" shows.
    std::string listing() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path)) {
            names.insert(entry.path().filename().string() + (entry.is_directory() ? "/" : ""));
        }
        std::string text;
        for (const std::string& name : names) text += name + " ";
        return text;
    }
    TempFolder dir;
};

TEST_F(WholeFile, NewFileAndReplacementHoldExactlyTheBytes) {
    EXPECT_EQ(write("a.GFX", std::string(5000, '\x11')), 0);
    EXPECT_EQ(read_file(path("a.GFX")), std::string(5000, '\x11'));
    // A shorter file replaces a longer one whole.
    EXPECT_EQ(write("a.GFX", "abc"), 0);
    EXPECT_EQ(read_file(path("a.GFX")), "abc");
    EXPECT_EQ(write("empty", ""), 0);
    EXPECT_TRUE(fs::is_regular_file(path("empty")));
    EXPECT_EQ(fs::file_size(path("empty")), 0u);
    EXPECT_EQ(listing(), "a.GFX empty ");
}

// Flushed to the disk on the way, which a test cannot see; it must write
// the same file, in a folder named or in the current one.
TEST_F(WholeFile, FlushedWriteHoldsTheSameBytes) {
    const std::string bytes(70000, '\x5A');
    EXPECT_EQ(write_whole_file_flushed(path("a.json").c_str(), bytes.data(), bytes.size()), 0);
    EXPECT_TRUE(read_file(path("a.json")) == bytes);
    const fs::path home = fs::current_path();
    fs::current_path(dir.path);
    const int error = write_whole_file_flushed("b.json", "b", 1);
    fs::current_path(home);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(read_file(path("b.json")), "b");
    EXPECT_EQ(write_whole_file_flushed(path("no folder/c.json").c_str(), "c", 1), ENOENT);
    EXPECT_EQ(listing(), "a.json b.json ");
}

TEST_F(WholeFile, LeftoverTemporaryNameIsReplacedNotWrittenThrough) {
    write_file(path("victim"), "keep");
    fs::create_symlink(path("victim"), path("out.PNG.part"));
    EXPECT_EQ(write("out.PNG", "new"), 0);
    EXPECT_EQ(read_file(path("victim")), "keep");
    EXPECT_EQ(read_file(path("out.PNG")), "new");
    EXPECT_FALSE(fs::exists(fs::symlink_status(path("out.PNG.part"))));
}

struct FailureCase {
    const char* name;
    void (*arrange)(const std::string& dir);  // puts the obstacle in place
    const char* target;
    int error;
    std::string listing;  // the folder afterwards
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class WholeFileFailure : public WholeFile, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WholeFileFailure, LeavesTheFolderAsItWas) {
    const FailureCase& c = GetParam();
    c.arrange(dir.path);
    EXPECT_EQ(write(c.target, std::string(3000, 'x')), c.error);
    EXPECT_EQ(listing(), c.listing);
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, WholeFileFailure,
    ::testing::Values(
        FailureCase{"FolderMissing", [](const std::string&) {}, "no folder/a.PAL", ENOENT, ""},
        FailureCase{"FolderInPlaceOfTheFile",
                    [](const std::string& d) { fs::create_directory(d + "/a.PAL"); }, "a.PAL",
                    EISDIR, "a.PAL/ "},
        FailureCase{"PlainFileInPlaceOfTheFolder",
                    [](const std::string& d) { write_file(d + "/TIS Files", "in the way"); },
                    "TIS Files/a.TIS", ENOTDIR, "TIS Files "}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(WholeFile, NameTooLongForTheTemporaryBuffer) {
    const std::string name(5000, 'n');
    EXPECT_EQ(write(name, "x"), ENAMETOOLONG);
    EXPECT_EQ(listing(), "");
}

// A write that the system refuses halfway (here the file size limit, as a
// full disk would) keeps the previous complete file.
TEST_F(WholeFile, RefusedWriteKeepsThePreviousFile) {
    write_file(path("a.GFX"), "previous run");
    struct sigaction ignore = {}, old = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    limit.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    const int error = write("a.GFX", std::string(4096, 'z'));
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &old, nullptr);

    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(read_file(path("a.GFX")), "previous run");
    EXPECT_EQ(listing(), "a.GFX ");
}

TEST_F(WholeFile, NothingToRemoveBetweenWrites) {
    ASSERT_EQ(write("a.PNG", "png"), 0);
    // Someone else's file under the name the last write used.
    write_file(path("a.PNG.part"), "not ours now");
    remove_partial_file();
    EXPECT_EQ(read_file(path("a.PNG.part")), "not ours now");
}

}  // namespace
