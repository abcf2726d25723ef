// The start-up of the real program around its waits, colours, display and
// output folder: with and without a terminal, with and without --yes, with
// DISPLAY set, with the output folder held by another run. No image that
// passes is given, or a run stops at the folder tree, so each run is short.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/file_bytes.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

const std::string kBannerText =
    "gfxrip: pulls the level graphics, palettes and tile maps out of a SNES cartridge\n"
    "--------------------------------------------------------------------------------\n"
    "Please put \"Donkey Kong Country (U) (V1.0) [!].smc\" in the current folder first.\n"
    "--------------------------------------------------------------------------------\n"
    "Press ENTER to begin extracting . . .";

const std::string kMissingImage =
    "Cannot open \"Donkey Kong Country (U) (V1.0) [!].smc\": No such file or directory\n"
    "Press ENTER to quit . . .";

bool folder_is_empty(const std::string& dir) {
    return fs::is_empty(dir);
}

struct PipeCase {
    const char* name;
    std::string input;
    std::vector<std::string> args;
};

void PrintTo(const PipeCase& c, std::ostream* os) {
    *os << c.name;
}

class WithoutATerminal : public ::testing::TestWithParam<PipeCase> {};

// Standard input that is not a terminal is never read: each wait prints the
// line break ENTER would have echoed, whatever the input holds.
TEST_P(WithoutATerminal, WaitsAreSkippedWithTheirLineBreak) {
    const PipeCase& c = GetParam();
    TempFolder dir;
    const ProgramRun run = run_gfxrip(dir.path, c.args, c.input);
    EXPECT_EQ(run.output, kBannerText + "\n" + kMissingImage + "\n");
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_TRUE(folder_is_empty(dir.path));
}

INSTANTIATE_TEST_SUITE_P(Inputs, WithoutATerminal,
                         ::testing::Values(PipeCase{"NoInput", "", {}},
                                           PipeCase{"EnterTwice", "\n\n", {}},
                                           PipeCase{"CharactersTypedAhead", "yes\n", {}},
                                           PipeCase{"Yes", "", {"--yes"}}),
                         [](const auto& row) { return std::string(row.param.name); });

// A run on a fresh terminal with env, input typed at once; killed (and
// timed_out) after seconds.
ProgramRun run_on_terminal(const std::string& dir, const std::vector<std::string>& args,
                           const std::string& input, const std::vector<std::string>& env,
                           int seconds, Console console = Console::Terminal) {
    RunRequest request;
    request.dir = dir;
    request.args = args;
    request.input = input;
    request.env = env;
    request.console = console;
    request.seconds = seconds;
    return run_gfxrip(request);
}

// On a terminal each wait takes one character, not a line: one line typed
// ahead, "xy" and ENTER, answers both waits.
TEST(OnATerminal, EachWaitTakesOneCharacter) {
    TempFolder dir;
    const ProgramRun run = run_on_terminal(dir.path, {}, "xy\n", {"NO_COLOR=1"}, 20);
    ASSERT_FALSE(run.timed_out) << "a wait asked for more than one character:\n" << run.output;
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_TRUE(folder_is_empty(dir.path));
}

TEST(OnATerminal, WaitsForEnterUntilItComes) {
    TempFolder dir;
    const ProgramRun run = run_on_terminal(dir.path, {}, "", {"NO_COLOR=1"}, 2);
    EXPECT_TRUE(run.timed_out) << "the program went on without ENTER";
    EXPECT_EQ(run.output.find("Cannot open"), std::string::npos);
}

// --yes goes through on a terminal with nothing typed, and the skipped waits
// still end their rows (the terminal shows a line break as CR LF).
TEST(OnATerminal, YesSkipsTheWaits) {
    TempFolder dir;
    const ProgramRun run = run_on_terminal(dir.path, {"--yes"}, "", {"NO_COLOR=1"}, 20);
    ASSERT_FALSE(run.timed_out);
    EXPECT_NE(run.output.find("Press ENTER to begin extracting . . .\r\nCannot open"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Press ENTER to quit . . .\r\n"), std::string::npos);
}

// Colours go to a terminal only, foreground only (no background code), and
// the terminal's own colours come back at the end.
TEST(OnATerminal, ColoursTheForegroundAndRestoresIt) {
    TempFolder dir;
    const ProgramRun coloured = run_on_terminal(dir.path, {"-y"}, "", {"TERM=xterm"}, 20);
    ASSERT_FALSE(coloured.timed_out);
    const std::string& seen = coloured.output;
    const size_t green = seen.find("\x1b[0;32m");
    const size_t red = seen.find("\x1b[0;91m");
    ASSERT_NE(green, std::string::npos);
    ASSERT_NE(red, std::string::npos);
    EXPECT_LT(green, seen.find("gfxrip: pulls"));
    EXPECT_LT(red, seen.find("Cannot open"));
    EXPECT_GT(red, seen.find("Press ENTER to begin extracting"));
    EXPECT_EQ(seen.find(";40m"), std::string::npos) << "a background colour was set";
    EXPECT_EQ(seen.rfind("\x1b[0m"), seen.size() - 4);

    // NO_COLOR, a terminal that says it has no codes, or one of no known
    // kind: no code at all.
    for (const std::vector<std::string>& env : std::vector<std::vector<std::string>>{
             {"TERM=xterm", "NO_COLOR=1"}, {"TERM=dumb"}, {"TERM="}, {}}) {
        const ProgramRun plain = run_on_terminal(dir.path, {"-y"}, "", env, 20);
        const std::string named = env.empty() ? "no TERM" : env.back();
        ASSERT_FALSE(plain.timed_out) << named;
        EXPECT_EQ(plain.output.find('\x1b'), std::string::npos) << named;
        EXPECT_NE(plain.output.find("Cannot open"), std::string::npos) << named;
    }
}

// Standard input a terminal, standard output a log: the prompts are in the
// log, where nobody sees them, so nothing waits for ENTER.
TEST(OnATerminal, NoWaitWhenTheOutputGoesElsewhere) {
    TempFolder dir;
    const ProgramRun run =
        run_on_terminal(dir.path, {}, "", {"TERM=xterm"}, 20, Console::TerminalWithLog);
    ASSERT_FALSE(run.timed_out) << "the program waited for ENTER";
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.errors, "") << "the terminal showed something";
    EXPECT_EQ(run.output, kBannerText + "\n" + kMissingImage + "\n");
}

// The graphics library starts without a display whatever DISPLAY says: an
// X server there that accepts a connection and then never answers would
// hang the run, and one that goes away would end it. The test's server
// closes every connection at once, so that a run that does connect still
// ends, and counts them.
TEST(WithADisplaySet, NoConnectionIsMade) {
    const int server = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_GE(server, 0);
    int display = -1;
    for (int n = 40; n < 100 && display < 0; ++n) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(6000 + n));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) display = n;
    }
    ASSERT_GE(display, 0) << "no free X display port on 127.0.0.1";
    ASSERT_EQ(listen(server, 8), 0);
    std::atomic<bool> done{false};
    std::atomic<int> connections{0};
    std::thread listener([&] {
        while (!done) {
            pollfd p{server, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            const int client = accept(server, nullptr, nullptr);
            if (client < 0) continue;
            ++connections;
            close(client);
        }
    });
    TempFolder dir;
    const ProgramRun run =
        run_gfxrip(dir.path, {}, "", {"DISPLAY=127.0.0.1:" + std::to_string(display)});
    done = true;
    listener.join();
    close(server);
    EXPECT_EQ(connections, 0);
    EXPECT_EQ(run.output, kBannerText + "\n" + kMissingImage + "\n");
    EXPECT_EQ(run.exit_status, 1);
}

// 4 MiB of zeros: an image that passes the size check (with a warning on
// its header), so that a run goes on to its output folder.
std::string zero_image(const std::string& dir) {
    write_file(dir + "/zeros.smc", std::string(4u << 20, '\0'));
    return "zeros.smc";
}

const std::string kTryLater = "; try again when it has ended.\nPress ENTER to quit . . .\n";

// While another run holds the output folder, a second ends at once with one
// line, before it makes or changes anything there: the other run's
// temporary file stays.
TEST(OutputFolder, ASecondRunEndsAtOnceWhileAnotherHoldsIt) {
    TempFolder dir;
    const std::string image = zero_image(dir.path);
    write_file(dir.path + "/out/GFX Files/Levels/Jungles.GFX.part", "the other run's");
    fs::create_directory_symlink("out", dir.path + "/same");
    const int held = open((dir.path + "/out").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    const struct {
        std::string cwd;
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {dir.path + "/out", {"../" + image}, "Another gfxrip run is using this folder"},
        {dir.path, {"-o", "same", image}, "Another gfxrip run is using \"same\""},
    };
    for (const auto& c : cases) {
        const auto before = files_below(dir.path);
        const ProgramRun run = run_gfxrip(c.cwd, c.args);
        EXPECT_EQ(run.exit_status, 1);
        const std::string tail = "\n" + c.line + kTryLater;
        EXPECT_EQ(run.output.substr(run.output.size() - std::min(run.output.size(), tail.size())),
                  tail);
        EXPECT_TRUE(files_below(dir.path) == before) << "the run changed the folder";
    }
    close(held);
}

// The lock goes with the process that took it: once it is killed outright,
// the next run goes past the lock (to the folder tree, which a plain file
// stops here, so that the run is short).
TEST(OutputFolder, AKilledHolderLeavesNoLock) {
    TempFolder dir;
    const std::string image = zero_image(dir.path);
    write_file(dir.path + "/GFX Files", "in the way");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        const int fd = open(dir.path.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
        (void)!write(ready[1], "1", 1);
        for (;;) pause();
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);

    const ProgramRun refused = run_gfxrip(dir.path, {image});
    EXPECT_NE(refused.output.find("\nAnother gfxrip run is using this folder" + kTryLater),
              std::string::npos)
        << refused.output;
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    const ProgramRun after = run_gfxrip(dir.path, {image});
    EXPECT_EQ(after.exit_status, 1);
    EXPECT_NE(
        after.output.find(
            "\nFailed: the folder \"GFX Files/Levels\" could not be made (Not a directory (\"GFX\n"
            "Files\" is a file)).\n"),
        std::string::npos)
        << after.output;
}

}  // namespace
