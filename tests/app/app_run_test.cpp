// The start-up path of the real program: banner, folder tree, image check.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

const std::string kBanner =
    "gfxrip: pulls the level graphics, palettes and tile maps out of a SNES cartridge" +
    std::string(80, '-') +
    "Please put \"Donkey Kong Country (U) (V1.0) [!].smc\" in the current folder first." +
    std::string(80, '-') + "Press ENTER to begin extracting . . .";

const std::string kFolderMessage = "Creating sub-folders for storing extracted data . . .\n";

const std::string kMissingImage =
    " unable to open ROM file.\n\n\n"
    "To operate this program you must have a ROM image named\n\n"
    "\"Donkey Kong Country (U) (V1.0) [!].smc\"\n\n"
    "in the current folder. Press ENTER to quit . . .";

const char* const kFolders[] = {
    "GFX Files",
    "GFX Files/Levels",
    "GFX Files/Map",
    "GFX Files/Backgrounds",
    "GFX Files/Enemies",
    "PAL Files",
    "PAL Files/Levels",
    "PAL Files/Map Screen",
    "PAL Files/Service Stops",
    "PAL Files/Introduction Screens",
    "PAL Files/Objects",
    "TIS Files",
    "Resources",
    "Resources/Tilesets",
    "Resources/Tilesets/Jungles",
    "Resources/Tilesets/Caves - Brown",
    "Resources/Tilesets/Caves - Green",
    "Resources/Tilesets/Caves - Purple",
    "Resources/Tilesets/Mine Shafts",
    "Resources/Tilesets/Water Corals - Normal",
    "Resources/Tilesets/Water Corals - Blue",
    "Resources/Tilesets/Water Corals - Red",
    "Resources/Tilesets/Water Corals - Foggy",
    "Resources/Tilesets/Temples",
    "Resources/Tilesets/Snow Glaciers",
    "Resources/Tilesets/Ice Caves",
    "Resources/Tilesets/Mine Carts",
    "Resources/Tilesets/Mines - Normal",
    "Resources/Tilesets/Mines - Misty",
    "Resources/Tilesets/Factories",
    "Resources/Tilesets/Tree Towns - Brown",
    "Resources/Tilesets/Tree Towns - Purple",
    "Resources/Tilesets/Forests",
    "Resources/Tilesets/Ship Deck",
    "Resources/Tilesets/Boss Lairs",
};

// Every folder the tree should hold, and nothing else below the run folder
// except what the case put there itself.
void expect_folder_tree(const std::string& root) {
    size_t folders = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_directory()) folders++;
    }
    EXPECT_EQ(folders, std::size(kFolders));
    for (const char* folder : kFolders) {
        EXPECT_TRUE(fs::is_directory(root + "/" + folder)) << folder;
    }
}

struct StartupCase {
    const char* name;
    std::string input;  // standard input of each run
    int runs;           // runs in the same folder
};

void PrintTo(const StartupCase& c, std::ostream* os) {
    *os << c.name;
}

class MissingImage : public ::testing::TestWithParam<StartupCase> {};

TEST_P(MissingImage, ShowsBannerFailureTextAndLeavesTheTree) {
    const StartupCase& c = GetParam();
    TempFolder dir;
    for (int run = 0; run < c.runs; run++) {
        ProgramRun result = run_gfxrip(dir.path, c.input);
        EXPECT_EQ(result.output, kBanner + kFolderMessage + kMissingImage) << "run " << run;
        EXPECT_EQ(result.errors, "");
        EXPECT_EQ(result.exit_status, 1);
        expect_folder_tree(dir.path);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, MissingImage,
                         ::testing::Values(StartupCase{"NoInput", "", 1},
                                           StartupCase{"EnterTwice", "\n\n", 1},
                                           StartupCase{"SeveralCharactersBeforeEnter", "yes\n", 1},
                                           StartupCase{"SecondRunOverExistingTree", "", 2}),
                         [](const auto& row) { return row.param.name; });

TEST(Startup, LeavesFilesInAnExistingTreeAlone) {
    TempFolder dir;
    fs::create_directories(dir.path + "/GFX Files/Levels");
    write_file(dir.path + "/GFX Files/Levels/keep.txt", "mine");
    ProgramRun result = run_gfxrip(dir.path, "");
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(read_file(dir.path + "/GFX Files/Levels/keep.txt"), "mine");
}

// Each wait takes one character, not a line: two characters typed ahead
// answer both waits while the input stays open.
TEST(Startup, EachWaitTakesOneCharacter) {
    TempFolder dir;
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.path.c_str()) != 0) _exit(126);
        dup2(input[0], 0);
        close(input[1]);
        int null_out = open("/dev/null", O_WRONLY);
        dup2(null_out, 1);
        char* envp[] = {const_cast<char*>("LC_ALL=C"), nullptr};
        char* argv[] = {const_cast<char*>(GFXRIP_BINARY), nullptr};
        execve(GFXRIP_BINARY, argv, envp);
        _exit(127);
    }
    close(input[0]);
    ASSERT_EQ(write(input[1], "xy", 2), 2);
    int status = 0;
    bool exited = false;
    for (int tries = 0; tries < 200 && !exited; tries++) {
        exited = waitpid(pid, &status, WNOHANG) == pid;
        if (!exited) usleep(50'000);
    }
    if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    close(input[1]);
    ASSERT_TRUE(exited) << "a wait asked for more than one character";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
}

// On a terminal the run is coloured and hands the terminal's colours back.
std::string run_on_terminal(const std::string& dir, const char* no_color) {
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(126);
        std::string color = std::string("NO_COLOR=") + no_color;
        char* envp[] = {const_cast<char*>("LC_ALL=C"), color.data(), nullptr};
        char* argv[] = {const_cast<char*>(GFXRIP_BINARY), nullptr};
        execve(GFXRIP_BINARY, argv, envp);
        _exit(127);
    }
    // Two ENTERs for the two waits; the terminal echoes them.
    (void)!write(master, "\n\n", 2);
    std::string seen;
    char buf[4096];
    ssize_t n;
    while ((n = read(master, buf, sizeof buf)) > 0) seen.append(buf, static_cast<size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    return seen;
}

TEST(Startup, ColoursOnlyATerminalAndRestoresItAtTheEnd) {
    TempFolder dir;
    const std::string coloured = run_on_terminal(dir.path, "");
    const size_t green = coloured.find("\x1b[0;32;40m");
    const size_t red = coloured.find("\x1b[0;91;40m");
    ASSERT_NE(green, std::string::npos);
    ASSERT_NE(red, std::string::npos);
    EXPECT_LT(green, coloured.find("gfxrip: pulls"));
    EXPECT_LT(red, coloured.find(" unable to open ROM file."));
    EXPECT_EQ(coloured.rfind("\x1b[0m"), coloured.size() - 4);

    const std::string plain = run_on_terminal(dir.path, "1");
    EXPECT_EQ(plain.find('\x1b'), std::string::npos);
    EXPECT_NE(plain.find(" unable to open ROM file."), std::string::npos);
}

}  // namespace
