// The command line on the real binary: exit status, which stream, and that
// nothing is created where nothing should be.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/golden.h"
#include "e2e/scenarios.h"
#include "e2e/transcript_lines.h"
#include "support/file_bytes.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

const std::string kTry = "Try 'gfxrip --help'.\n";
const std::string kVersion = std::string("gfxrip ") + GFXRIP_PROJECT_VERSION + "\n";

struct CommandLineCase {
    const char* name;
    std::vector<std::string> args;
    std::string output;  // standard output; "help.txt" stands for the golden help text
    std::string errors;  // standard error
    int exit_status;
};

void PrintTo(const CommandLineCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string kNotAnImage = banner_naming("Cartridge image: \"sub/three.smc\"") +
                                "The image has 3 bytes; expected 4,194,304 (+512 for a copier "
                                "header).\nPress ENTER to quit . . .\n";
const std::string kNoImage = std::string(kBanner) +
                             "Cannot open \"Donkey Kong Country (U) (V1.0) [!].smc\": No such "
                             "file or directory\nPress ENTER to quit . . .\n";

// A path of 68 characters: the banner keeps its end, cut to 80 columns.
const std::string kLongPath = "sub/" + std::string(60, 'x') + ".smc";

const CommandLineCase kCases[] = {
    {"Help", {"--help"}, "help.txt", "", 0},
    {"HelpShort", {"-h"}, "help.txt", "", 0},
    {"HelpBeforeAnythingElse", {"-o", "out", "--help", "a.smc"}, "help.txt", "", 0},
    {"Version", {"--version"}, kVersion, "", 0},
    {"VersionShort", {"-V"}, kVersion, "", 0},
    {"UnknownOption", {"--frobnicate"}, "", "gfxrip: unknown option '--frobnicate'\n" + kTry, 2},
    {"UnknownLetter", {"-x"}, "", "gfxrip: unknown option '-x'\n" + kTry, 2},
    {"OutputWithoutFolder", {"-o"}, "", "gfxrip: option '-o' needs a value\n" + kTry, 2},
    {"JobsNotANumber",
     {"--jobs", "many"},
     "",
     "gfxrip: option '--jobs' needs a whole number of 1 or more, not 'many'\n" + kTry,
     2},
    {"JobsZero",
     {"-j0"},
     "",
     "gfxrip: option '-j' needs a whole number of 1 or more, not '0'\n" + kTry,
     2},
    {"TwoImages",
     {"a.smc", "b.smc"},
     "",
     "gfxrip: one IMAGE at most, but two were given: 'a.smc' and 'b.smc'\n" + kTry,
     2},
    // The image named is the one read; the output folder is made only once
    // the image has passed, which a 3-byte file never does.
    {"ImagePath", {"sub/three.smc"}, kNotAnImage, "", 1},
    {"OutputFolderAfterABadImage", {"-o", "out/deeper", "sub/three.smc"}, kNotAnImage, "", 1},
    {"OutputFolderWithoutImage", {"--output=out", "--yes"}, kNoImage, "", 1},
    // What the command line names reaches the terminal with its control
    // characters escaped: this name would set the window's title and clear
    // the screen.
    {"ControlCharactersInTheImageName",
     {"evil\x1b]0;PWNED\a\x1b[2J.smc"},
     banner_naming("Cartridge image: \"evil\\e]0;PWNED\\a\\e[2J.smc\"") +
         "Cannot open \"evil\\e]0;PWNED\\a\\e[2J.smc\": No such file or directory\n"
         "Press ENTER to quit . . .\n",
     "",
     1},
    // Shown raw, this name would read "imagepng.smc".
    {"InvisibleControlsInTheImageName",
     {"image\u202ecms.gnp"},
     banner_naming("Cartridge image: \"image\\u202ecms.gnp\"") +
         "Cannot open \"image\\u202ecms.gnp\": No such file or directory\n"
         "Press ENTER to quit . . .\n",
     "",
     1},
    {"ControlCharactersInAnOption",
     {"--\x1b[2J"},
     "",
     "gfxrip: unknown option '--\\e[2J'\n" + kTry,
     2},
    {"InsertWithJobs",
     {"--insert", "out", "-j", "2"},
     "",
     "gfxrip: option '-j' renders tiles, which '--insert' does not\n" + kTry,
     2},
    {"DryRunWithoutInsert",
     {"--dry-run"},
     "",
     "gfxrip: option '--dry-run' goes with '--insert'\n" + kTry,
     2},
    {"FreeSpaceWithoutInsert",
     {"--use-free-space"},
     "",
     "gfxrip: option '--use-free-space' goes with '--insert'\n" + kTry,
     2},
    {"InsertWithoutFolder",
     {"--insert="},
     "",
     "gfxrip: option '--insert' needs a folder name\n" + kTry,
     2},
    // The image is checked first, then the folder; neither is made.
    {"InsertFromABadImage",
     {"--insert", "out", "sub/three.smc"},
     "The image has 3 bytes; expected 4,194,304 (+512 for a copier header).\n",
     "",
     1},
    {"LongImagePath",
     {kLongPath},
     banner_naming("Cartridge image: \"..." + std::string(54, 'x') + ".smc\"") + "Cannot open\n\"" +
         kLongPath + "\": No such\nfile or directory\nPress ENTER to quit . . .\n",
     "",
     1},
};

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, AnswersOnTheRightStreamAndCreatesNothing) {
    const CommandLineCase& c = GetParam();
    TempFolder dir;
    write_file(dir.path + "/sub/three.smc", "abc");
    const std::vector<std::string> before = entries_below(dir.path);

    const ProgramRun run = run_gfxrip(dir.path, c.args);

    if (c.output == "help.txt") {
        expect_golden("help.txt", run.output);
    } else {
        EXPECT_EQ(run.output, c.output);
    }
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(run.exit_status, c.exit_status);
    EXPECT_EQ(entries_below(dir.path), before);
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine, ::testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

// An output folder that cannot be made says why, naming what is in the way,
// and leaves no folder of its own behind: the exit status table says
// nothing was touched.
TEST(CommandLine, AnOutputFolderThatCannotBeMadeLeavesNothing) {
    const std::string too_long(300, 'n');
    const struct {
        std::string folder;
        std::string line;
    } cases[] = {
        {"sub/three.smc/out",
         "Cannot use the output folder \"sub/three.smc/out\": Not a directory\n"
         "(\"sub/three.smc\" is a file)"},
        {"sub/three.smc",
         "Cannot use the output folder \"sub/three.smc\": a file by that name is in the way"},
        {"new/newer/" + too_long, "Cannot use the output folder\n\"new/newer/" +
                                      too_long.substr(0, 69) + "\n" + too_long.substr(69, 80) +
                                      "\n" + too_long.substr(149, 80) + "\n" +
                                      too_long.substr(229) + "\": File\nname too long"},
    };
    for (const auto& c : cases) {
        TempFolder dir;
        write_file(dir.path + "/sub/three.smc", "abc");
        fs::create_symlink(standin_image_path(), dir.path + "/" + kImageName);
        const std::vector<std::string> before = entries_below(dir.path);
        const ProgramRun run = run_gfxrip(dir.path, {"--yes", "-o", c.folder});
        EXPECT_EQ(run.exit_status, 1);
        const std::string tail = "\n" + c.line + "\nPress ENTER to quit . . .\n";
        EXPECT_EQ(run.output.substr(run.output.size() - std::min(run.output.size(), tail.size())),
                  tail)
            << run.output;
        EXPECT_EQ(entries_below(dir.path), before) << c.folder;
    }
}

// The README's usage block is the whole --help text, as the program prints
// it: an option added to one shows in the other.
TEST(CommandLine, TheReadmeShowsTheWholeHelp) {
    const std::string readme = read_file(GFXRIP_README);
    const std::string fence = "```\n";
    const size_t start = readme.find(fence + "Usage: gfxrip ");
    ASSERT_NE(start, std::string::npos) << "no usage block in " << GFXRIP_README;
    const size_t end = readme.find("\n" + fence, start);
    ASSERT_NE(end, std::string::npos);
    TempFolder dir;
    const ProgramRun help = run_gfxrip(dir.path, {"--help"});
    ASSERT_EQ(help.exit_status, 0);
    EXPECT_EQ(readme.substr(start + fence.size(), end + 1 - start - fence.size()), help.output);
}

// The help text keeps to 80 columns like everything else the program prints.
TEST(CommandLine, HelpFitsEightyColumns) {
    const std::string help = golden_text("help.txt");
    ASSERT_FALSE(help.empty());
    for (const std::string& line : lines_of(help)) EXPECT_LE(columns_of(line), 80u) << line;
    EXPECT_NE(help.find(std::string("\"gfxrip ") + GFXRIP_PROJECT_VERSION + "\""),
              std::string::npos);
}

}  // namespace
