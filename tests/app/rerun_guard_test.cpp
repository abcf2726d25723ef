// The lines that stop a rerun over edited files: every changed file named
// up to a bound, never one hidden behind "and 1 more", and the way on when
// an earlier --insert already holds the edits.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "app/earlier_run_check.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// zlib's CRC-32 of "abc"; every file below holds something else.
constexpr char kGuardAbcCrc[] = "352441c2";
constexpr char kGuardEditedImage[] = "Donkey Kong Country (U) (V1.0) [!] (edited).smc";

std::string guard_record(const std::vector<std::string>& paths) {
    std::string crc32s;
    for (const std::string& path : paths) {
        crc32s +=
            std::string(crc32s.empty() ? "" : ", ") + "\"" + path + "\": \"" + kGuardAbcCrc + "\"";
    }
    return R"({"program": "gfxrip", "image": {"given": "../Donkey Kong Country (U) (V1.0) [!].smc"},)"
           R"( "file_crc32s": {)" +
           crc32s + "}}";
}

std::string guard_file(int i) {
    return "file " + std::to_string(100 + i);
}

// Runs the check in out/ after writing count changed files there, and
// the new image an --insert would have written, older or newer than them.
std::vector<std::string> guard_stop_lines(int count, int edited_image_age) {
    TempFolder temp;
    const std::string out = temp.path + "/out";
    fs::create_directories(out);
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        paths.push_back(guard_file(i));
        write_file(out + "/" + guard_file(i), "changed");
    }
    write_file(out + "/manifest.json", guard_record(paths));
    if (edited_image_age != 0) {
        const std::string image = out + "/" + kGuardEditedImage;
        write_file(image, "new image");
        // Older (-1) or newer (+1) than the edits, by a whole hour.
        const auto edits = fs::last_write_time(out + "/" + guard_file(0));
        fs::last_write_time(image, edits + std::chrono::hours(edited_image_age));
    }
    char here[PATH_MAX];
    EXPECT_NE(getcwd(here, sizeof here), nullptr);
    EXPECT_EQ(chdir(out.c_str()), 0);
    const EarlierRun earlier = check_earlier_run("out", false);
    EXPECT_EQ(chdir(here), 0);
    return earlier.stop;
}

std::vector<std::string> guard_named(int from, int to) {
    std::vector<std::string> rows;
    for (int i = from; i < to; ++i) rows.push_back("  \"" + guard_file(i) + "\"");
    return rows;
}

const char kGuardInsertFirst[] =
    "To keep the edits, write them into a new image first (gfxrip --insert \"out\" IMAGE) or "
    "move them out of the folder; to replace them, run again with --overwrite-edits.";

TEST(RerunGuard, NamesEveryChangedFileUpToTwentyAndNeverHidesOne) {
    const struct {
        int changed;
        int named;
        const char* more;  // the row after the names, or "" for none
    } cases[] = {{6, 6, ""},
                 {20, 20, ""},
                 {21, 21, ""},
                 {22, 20, "  and 2 more"},
                 {40, 20, "  and 20 more"}};
    for (const auto& c : cases) {
        const std::vector<std::string> stop = guard_stop_lines(c.changed, 0);
        std::vector<std::string> expected = {
            "Stopped before writing anything: " + std::to_string(c.changed) +
            " files in \"out\" changed since the run that wrote them, and this run would "
            "replace them:"};
        const std::vector<std::string> names = guard_named(0, c.named);
        expected.insert(expected.end(), names.begin(), names.end());
        if (*c.more != '\0') expected.emplace_back(c.more);
        expected.emplace_back(kGuardInsertFirst);
        EXPECT_EQ(stop, expected) << c.changed << " changed";
    }
}

TEST(RerunGuard, AnInsertAfterTheEditsIsNamedWithTheCommandThatReplacesTheFiles) {
    const std::vector<std::string> after = guard_stop_lines(2, +1);
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[3], "Their edits are in \"" + std::string(kGuardEditedImage) +
                            "\", which gfxrip --insert wrote after them; to keep that image and "
                            "replace the files, run again with --overwrite-edits (gfxrip "
                            "--overwrite-edits -o \"out\" IMAGE).");
    // An image older than an edit does not hold it.
    const std::vector<std::string> before = guard_stop_lines(2, -1);
    ASSERT_EQ(before.size(), 4u);
    EXPECT_EQ(before[3], kGuardInsertFirst);
}

}  // namespace
