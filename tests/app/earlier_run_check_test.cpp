// What a run finds in its output folder before it writes there: the files
// changed since the record of an earlier run, or files of a run with no
// record to compare them with.
#include "app/earlier_run_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Names that a run really writes. The cases without a record depend on this: Jungles.GFX stops the
// run there, while keep.txt in the same folder does not.
constexpr char kGfx[] = "GFX Files/Levels/Jungles.GFX";
constexpr char kGpl[] = "Resources/Palettes/Levels/Jungles.gpl";
// zlib's CRC-32 of "abc".
constexpr char kAbcCrc[] = "352441c2";

// Makes a record that gives each path the CRC-32 of "abc", whatever the file holds. A case then
// writes "abc" for an unchanged file and anything else for an edited one. For "a" the inner object
// is {"a": "352441c2"}. Paths go in unescaped, so they must hold no quote or backslash.
std::string record_naming(const std::vector<std::string>& paths) {
    std::string crc32s;
    for (const std::string& path : paths) {
        crc32s += std::string(crc32s.empty() ? "" : ", ") + "\"" + path + "\": \"" + kAbcCrc + "\"";
    }
    return R"({"program": "gfxrip", "file_crc32s": {)" + crc32s + "}}";
}

struct CheckCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // path, bytes ("/" a folder)
    bool overwrite;
    // Compared as a prefix: a case may leave out the closing rows, but an empty list means that
    // there must be no rows.
    std::vector<std::string> stop;  // the first rows, or none when the run goes on
    // Entries of the record, not files found: a path that is missing, or that leads outside the
    // folder, is still counted. It is 0 in the rows that stop.
    size_t crc32s;                  // the earlier CRC-32s handed on
};

// In OneChanged both paths are recorded with the CRC-32 of "abc", and the palette holds "abd", so
// it alone is listed. In RecordNamingFilesOutside "../out/in/x" would lead back to a file that
// differs from its record; the run goes on, so such a path must not be followed. SevenChanged
// covers the plural wording and expects each name in the list, with none cut off.
const CheckCase kCases[] = {
    {"EmptyFolder", {}, false, {}, 0},
    {"OnlyAFileOfTheUsers", {{"GFX Files/Levels/keep.txt", "mine"}}, false, {}, 0},
    {"ExtractedFileWithoutRecord",
     {{kGfx, "abc"}},
     false,
     {"Stopped before writing anything: \"out\" holds files of an earlier run but no "
      "manifest.json, so the files changed since that run cannot be told from the others (a "
      "run stopped before its end leaves none). The first of them:",
      "  \"GFX Files/Levels/Jungles.GFX\""},
     0},
    {"ExtractedFileWithAFolderForRecord",
     {{kGfx, "abc"}, {"manifest.json", "/"}},
     false,
     {"Stopped before writing anything: \"out\" holds files of an earlier run but no "
      "manifest.json, so the files changed since that run cannot be told from the others (a "
      "run stopped before its end leaves none). The first of them:"},
     0},
    {"RecordOfAnEarlierVersion",
     {{kGfx, "abc"}, {"manifest.json", R"({"program": "gfxrip", "jobs": []})"}},
     false,
     {"Stopped before writing anything: \"out\" holds files of an earlier run but a "
      "manifest.json without the CRC-32s of its files (an earlier version of gfxrip wrote it), "
      "so the files changed since that run cannot be told from the others. The first of them:"},
     0},
    {"RecordOfAnotherProgram",
     {{kGfx, "abc"}, {"manifest.json", "not json"}},
     false,
     {"Stopped before writing anything: \"out\" holds files of an earlier run but a "
      "manifest.json that is not a gfxrip record, so the files changed since that run cannot be "
      "told from the others. The first of them:"},
     0},
    {"UnchangedFiles",
     {{kGfx, "abc"}, {kGpl, "abc"}, {"manifest.json", record_naming({kGfx, kGpl})}},
     false,
     {},
     2},
    {"OneChanged",
     {{kGfx, "abc"}, {kGpl, "abd"}, {"manifest.json", record_naming({kGfx, kGpl})}},
     false,
     {"Stopped before writing anything: a file in \"out\" changed since the run that wrote it, "
      "and this run would replace it:",
      "  \"Resources/Palettes/Levels/Jungles.gpl\"",
      "To keep the edits, write them into a new image first (gfxrip --insert \"out\" IMAGE) or "
      "move them out of the folder; to replace them, run again with --overwrite-edits."},
     0},
    // A file moved away, or a folder where it was, is no edit to keep.
    {"MovedAwayOrAFolderInItsPlace",
     {{kGfx, "/"}, {"manifest.json", record_naming({kGfx, kGpl})}},
     false,
     {},
     2},
    // A record naming files outside the folder names none a run wrote.
    {"RecordNamingFilesOutside",
     {{"in/x", "abd"},
      {"manifest.json", record_naming({"../out/in/x", "/etc/hostname", "in/../in/x"})}},
     false,
     {},
     3},
    // The record says its run wrote the palette, but has no CRC-32 of it:
    // an edit there cannot be told from the file as written, so it is kept.
    {"WrittenFileWithoutACrc",
     {{kGfx, "abc"},
      {kGpl, "edited"},
      {"manifest.json",
       R"({"program": "gfxrip", "file_crc32s": {"GFX Files/Levels/Jungles.GFX": "352441c2"},)"
       R"( "jobs": [{"status": "ok", "file": "GFX Files/Levels/Jungles.GFX"}],)"
       R"( "palettes": [{"gpl": "Resources/Palettes/Levels/Jungles.gpl"}]})"}},
     false,
     {"Stopped before writing anything: a file in \"out\" changed since the run that wrote it, "
      "and this run would replace it:",
      "  \"Resources/Palettes/Levels/Jungles.gpl\""},
     0},
    // Lists of files that are not what a run writes name nothing.
    {"RecordWithListsOfOtherShapes",
     {{kGfx, "abc"},
      {"manifest.json", R"({"program": "gfxrip", "file_crc32s": {}, "jobs": [7, {"file": "x"}],)"
                        R"( "palettes": {"gpl": "y"}, "tile_maps": [{"tmx": 5}]})"}},
     false,
     {"Stopped before writing anything: \"out\" holds files of an earlier run but a "
      "manifest.json that is not a gfxrip record, so the files changed since that run cannot be "
      "told from the others. The first of them:"},
     0},
    {"ChangedButOverwritten",
     {{kGfx, "abd"}, {"manifest.json", record_naming({kGfx})}},
     true,
     {},
     1},
    {"SevenChanged",
     {{"a", "1"},
      {"b", "2"},
      {"c", "3"},
      {"d", "4"},
      {"e", "5"},
      {"f", "6"},
      {"g", "7"},
      {"manifest.json", record_naming({"a", "b", "c", "d", "e", "f", "g"})}},
     false,
     {"Stopped before writing anything: 7 files in \"out\" changed since the run that wrote "
      "them, and this run would replace them:",
      "  \"a\"", "  \"b\"", "  \"c\"", "  \"d\"", "  \"e\"", "  \"f\"", "  \"g\"",
      "To keep the edits, write them into a new image first (gfxrip --insert \"out\" IMAGE) or "
      "move them out of the folder; to replace them, run again with --overwrite-edits."},
     0},
};

class EarlierRunCheck : public testing::TestWithParam<CheckCase> {};

// Builds the case's files in a new folder, makes that folder the current one as a run would, and
// compares what check_earlier_run returns.
TEST_P(EarlierRunCheck, StopsOnlyWhereAnEditWouldBeLost) {
    const CheckCase& c = GetParam();
    TempFolder temp;
    // Has to be called "out", the name that the expected rows quote.
    const std::string out = temp.path + "/out";
    fs::create_directories(out);
    for (const auto& [path, bytes] : c.files) {
        // A path may lie several folders deep, and two files may share a folder;
        // create_directories makes what is missing and accepts what is there.
        fs::create_directories(fs::path(out + "/" + path).parent_path());
        if (bytes == "/") {
            fs::create_directories(out + "/" + path);
        } else {
            write_file(out + "/" + path, bytes);
        }
    }
    char here[PATH_MAX];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    // The files are looked up from the current folder. The "out" passed below is the name for the
    // messages, as there is no folder "out" inside this one.
    ASSERT_EQ(chdir(out.c_str()), 0);
    const EarlierRun earlier = check_earlier_run("out", c.overwrite);
    // Goes back before the results are checked. The current folder belongs to the whole process,
    // and a failed ASSERT below returns at once, which would leave later tests in a folder that is
    // about to go.
    ASSERT_EQ(chdir(here), 0);

    // Ends the test if there are too few rows, as the loop below indexes earlier.stop by the
    // expected count.
    ASSERT_GE(earlier.stop.size(), c.stop.size());
    for (size_t i = 0; i < c.stop.size(); ++i) EXPECT_EQ(earlier.stop[i], c.stop[i]) << i;
    // Needed for the cases that go on: with no expected rows the two checks above pass whatever
    // was returned.
    EXPECT_EQ(earlier.stop.empty(), c.stop.empty());
    EXPECT_EQ(earlier.crc32s.size(), c.crc32s);
}

INSTANTIATE_TEST_SUITE_P(Folders, EarlierRunCheck, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CheckCase>& param_info) {
                             // Becomes part of the test's name, so it must be unique in the table
                             // and hold only letters, digits or underscores.
                             return std::string(param_info.param.name);
                         });

}  // namespace
