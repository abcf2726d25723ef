// The real binary on the stand-in image when things go wrong: a disk that
// fills up, a job that fails on a second run, inputs that are folders or
// devices, interrupts, and a console that cannot be written. In every case
// each file left is whole, no temporary file is left, and the last line
// agrees with the exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/path_text.h"
#include "support/console_text.h"
#include "support/file_bytes.h"
#include "support/png_file.h"
#include "support/run_program.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const std::string kStandin = GFXRIP_STANDIN_DIR;
const std::string kExpected = kStandin + "/expected";
const std::string kImage = kStandin + "/" + kImageName;
constexpr auto kRunLimit = std::chrono::seconds(500);

const std::string kAllExtracted = "All resources have been extracted! Press ENTER to quit . . .";
const std::string kNotEverything = "Not everything could be extracted. Press ENTER to quit . . .";
const std::string kInterrupted = ": the files written are whole; no partial file is left.";
// The closing prompt of a run that stopped before its first job.
const std::string kStoppedAtStart = "Press ENTER to quit . . .";

// Where the program's standard output goes.
enum class Console { File, Full, Closed, Terminal };

// What happens to the run once its output holds a text: a signal, or an act
// of the test's own.
struct Interrupt {
    const char* after = nullptr;  // sent once the output holds this text
    int signo = 0;                // SIGINT on a terminal is typed as Ctrl-C
    // The run starts with signo ignored, as nohup starts it, and the signal
    // goes to its whole process group, workers and all.
    bool ignored_from_the_start = false;
    // Done instead of the signal, with the run's folder and its process group.
    std::function<void(const std::string& dir, pid_t group)> act = {};
};

struct FaultRun {
    pid_t pid = -1;        // also its process group
    int exit_status = -1;  // -1 when it did not exit by itself
    std::string output;    // standard output, as the terminal showed it for Console::Terminal
    std::string errors;
    long max_rss_kib = 0;
};

std::vector<std::string> child_environment(bool terminal) {
    std::vector<std::string> vars = {"PATH=/usr/bin:/bin", "LC_ALL=C"};
    if (terminal) vars.push_back("TERM=xterm");
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) vars.push_back(std::string(name) + "=" + value);
    }
    return vars;
}

[[noreturn]] void exec_gfxrip(const std::string& dir, std::vector<std::string> vars,
                              std::vector<std::string> args) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    std::vector<char*> envp;
    for (std::string& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<char*> argv = {const_cast<char*>(GFXRIP_BINARY)};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execve(GFXRIP_BINARY, argv.data(), envp.data());
    _exit(127);
}

// Waits for the child, killing it once the time is up.
void wait_for(pid_t pid, std::chrono::steady_clock::time_point deadline, FaultRun& run) {
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the run did not end in time";
            kill(pid, SIGKILL);
        }
        usleep(20'000);
    }
    if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
    run.max_rss_kib = usage.ru_maxrss;
}

// On a pseudo-terminal: colours on, ENTER answered once the banner asks
// (unless the interrupt comes at the banner), and the interrupt typed or sent.
FaultRun run_on_terminal(const std::string& dir, const Interrupt& interrupt, bool answer_banner,
                         const std::vector<std::string>& args) {
    FaultRun run;
    int master = -1;
    // forkpty makes the child lead a session and a process group of its own.
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) exec_gfxrip(dir, child_environment(true), args);
    run.pid = pid;
    if (pid < 0) {
        ADD_FAILURE() << "forkpty failed";
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
    bool answered = !answer_banner, interrupted = interrupt.after == nullptr;
    char buf[4096];
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            const ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) break;  // the child has gone and the terminal is closed
            run.output.append(buf, static_cast<size_t>(n));
        }
        if (!answered && run.output.find("Press ENTER to begin") != std::string::npos) {
            (void)!write(master, "\n", 1);
            answered = true;
        }
        if (!interrupted && run.output.find(interrupt.after) != std::string::npos) {
            if (interrupt.signo == SIGINT) {
                (void)!write(master, "\x03", 1);
            } else {
                kill(pid, interrupt.signo);
            }
            interrupted = true;
        }
        if (std::chrono::steady_clock::now() > deadline) break;
    }
    wait_for(pid, deadline, run);
    close(master);
    return run;
}

FaultRun run_in(const std::string& dir, Console console, const Interrupt& interrupt = {},
                bool answer_banner = true, const std::vector<std::string>& args = {}) {
    if (console == Console::Terminal) return run_on_terminal(dir, interrupt, answer_banner, args);
    FaultRun run;
    TempFolder io;
    const std::string out_path = io.path + "/out", err_path = io.path + "/err";
    const pid_t pid = fork();
    if (pid == 0) {
        // A process group of its own, to find any worker that outlives it.
        setpgid(0, 0);
        const int in = open("/dev/null", O_RDONLY);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int out = console == Console::File
                            ? open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)
                        : console == Console::Full ? open("/dev/full", O_WRONLY)
                                                   : -2;
        if (in < 0 || err < 0 || out == -1) _exit(126);
        if (interrupt.ignored_from_the_start) signal(interrupt.signo, SIG_IGN);
        dup2(in, 0);
        dup2(err, 2);
        if (out >= 0) {
            dup2(out, 1);
        } else {
            close(1);
        }
        exec_gfxrip(dir, child_environment(false), args);
    }
    run.pid = pid;
    const auto deadline = std::chrono::steady_clock::now() + kRunLimit;
    if (interrupt.after != nullptr) {
        while (read_file(out_path).find(interrupt.after) == std::string::npos &&
               std::chrono::steady_clock::now() < deadline && waitpid(pid, nullptr, WNOHANG) == 0) {
            usleep(10'000);
        }
        if (interrupt.act) {
            interrupt.act(dir, pid);
        } else {
            kill(interrupt.ignored_from_the_start ? -pid : pid, interrupt.signo);
        }
    }
    wait_for(pid, deadline, run);
    run.output = read_file(out_path);
    run.errors = read_file(err_path);
    return run;
}

// The processes of a process group, each with its state (R, S, T, Z, ...).
std::map<pid_t, char> group_states(pid_t group) {
    std::map<pid_t, char> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // pid (comm) state ppid pgrp ...; comm may hold blanks and brackets.
        const std::string stat = read_file(entry.path().string() + "/stat");
        const size_t comm_end = stat.rfind(')');
        if (comm_end == std::string::npos) continue;
        std::istringstream fields(stat.substr(comm_end + 1));
        char state = 0;
        long parent = 0, process_group = 0;
        if (fields >> state >> parent >> process_group && process_group == group) {
            found[std::stoi(name)] = state;
        }
    }
    return found;
}

// The processes left in a run's process group once the run has ended: its
// render workers, had any outlived it.
std::vector<pid_t> processes_in_group(pid_t group) {
    std::vector<pid_t> found;
    for (const auto& [pid, state] : group_states(group)) found.push_back(pid);
    return found;
}

// Stops every process of the group, as Ctrl-Z does, and waits until each
// has stopped: none is still in the middle of a write then.
void stop_group(pid_t group) {
    kill(-group, SIGSTOP);
    for (int tries = 0; tries < 1000; ++tries) {
        bool stopped = true;
        for (const auto& [pid, state] : group_states(group))
            stopped &= state == 'T' || state == 'Z';
        if (stopped) return;
        usleep(2'000);
    }
    ADD_FAILURE() << "the run did not stop";
}

// A tmpfs of the given size mounted on a new folder; unmounted with the object.
struct SmallDisk {
    SmallDisk(const std::string& where, const char* size) : path(where) {
        fs::create_directory(path);
        const std::string options = std::string("size=") + size;
        if (mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            refused = std::strerror(errno);
        }
    }
    ~SmallDisk() {
        if (refused.empty() && umount2(path.c_str(), 0) != 0) umount2(path.c_str(), MNT_DETACH);
    }
    std::string path;
    std::string refused;  // why mounting failed; empty when mounted
};

// The checks every case makes: no temporary or empty file, every PNG whole.
void expect_only_whole_files(const std::string& root) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(ends_with(name, ".part")) << "temporary file left: " << entry.path();
        if (!entry.is_regular_file()) continue;
        EXPECT_GT(entry.file_size(), 0u) << "empty file: " << entry.path();
        if (ends_with(name, ".PNG")) {
            EXPECT_EQ(read_png_rgba(entry.path().string()).size(), 32u * 32 * 4)
                << "not a whole PNG: " << entry.path();
        }
    }
}

// The last line that holds text (a skipped wait ends the run with the line
// break ENTER would have echoed), with a terminal's carriage returns dropped.
std::string last_line(std::string output) {
    output.erase(std::remove(output.begin(), output.end(), '\r'), output.end());
    while (!output.empty() && output.back() == '\n') output.pop_back();
    const size_t start = output.rfind('\n');
    return start == std::string::npos ? output : output.substr(start + 1);
}

void expect_last_line_agrees(const FaultRun& run) {
    const std::string last = last_line(run.output);
    switch (run.exit_status) {
        case 0:
            EXPECT_EQ(last, kAllExtracted);
            break;
        case 1:
            // A run stopped before its first job says so in its own closing prompt.
            EXPECT_EQ(last, run.output.find("Decompressing") == std::string::npos ? kStoppedAtStart
                                                                                  : kNotEverything);
            break;
        case 128 + SIGINT:
            EXPECT_EQ(last, "Interrupted by SIGINT" + kInterrupted);
            break;
        case 128 + SIGTERM:
            EXPECT_EQ(last, "Interrupted by SIGTERM" + kInterrupted);
            break;
        case 128 + SIGHUP:
            EXPECT_EQ(last, "Interrupted by SIGHUP" + kInterrupted);
            break;
        default:
            ADD_FAILURE() << "exit status " << run.exit_status << ", last line: " << last;
    }
}

// The lines of the rendering phase when every decompressed set failed in
// this run: only Ship Deck, a copied set, is drawn.
std::string rendering_without_decompressed_sets() {
    const struct {
        const char* label;
        const char* gfx;
    } jobs[] = {
        {"Jungles", "Jungles"},
        {"Caves, Brown", "Caves"},
        {"Caves, Purple", "Caves"},
        {"Caves, Green", "Caves"},
        {"Mine Shafts", "Mine Shafts"},
        {"Mines, Normal", "Mines"},
        {"Mines, Misty", "Mines"},
        {"Mine Carts", "Mine Carts"},
        {"Factories", "Factories"},
        {"Water Corals, Normal", "Water Corals"},
        {"Water Corals, Blue", "Water Corals"},
        {"Water Corals, Red", "Water Corals"},
        {"Water Corals, Foggy", "Water Corals"},
        {"Temples", "Temples"},
        {"Snow Glaciers", "Snow Glaciers"},
        {"Ice Caves", "Ice Caves"},
        {"Tree Towns, Brown", "Tree Towns"},
        {"Tree Towns, Purple", "Tree Towns"},
        {"Forests", "Forests"},
        {"Ship Deck", nullptr},
        {"Boss Lairs", "Boss Lairs"},
    };
    std::string text = "\nGenerating 32x32 level tiles (sorry, there are no progress bars):\n" +
                       std::string(80, '_') + "\n";
    for (const auto& job : jobs) {
        text += std::string(job.label) + " . . .";
        if (job.gfx == nullptr) {
            text += " 125 images\n";
        } else {
            text += std::string("\n  Skipped: \"GFX Files/Levels/") + job.gfx +
                    ".GFX\" was not extracted in this run, no images written.\n";
        }
    }
    return text;
}

const char* const kDecompressedSets[] = {
    "Jungles",      "Caves",   "Mine Shafts",   "Mines",     "Factories",
    "Water Corals", "Temples", "Snow Glaciers", "Ice Caves", "Mine Carts",
    "Tree Towns",   "Forests", "Boss Lairs"};

ino_t inode_of(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// One case: what is put in place, how the program runs, what it must show.
struct FaultCase {
    const char* name;
    const char* disk_size;  // a tmpfs of this size (and options) holds the run; nullptr: none
    std::function<void(const std::string& dir)> arrange;
    Console console;
    std::vector<std::string> args;  // none: one render worker per online core
    Interrupt interrupt;
    bool answer_banner;
    int exit_status;
    std::function<void(const std::string& dir, const FaultRun& run)> check;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

// The image, linked so that it takes no room on a small disk.
void link_image(const std::string& dir) {
    fs::create_symlink(kImage, dir + "/" + kImageName);
}

void same_extracted_files_as_expected(const std::string& dir) {
    for (const char* folder : {"GFX Files", "PAL Files", "TIS Files"}) {
        const auto expected = files_below(kExpected + "/" + folder);
        const auto written = files_below(dir + "/" + folder);
        EXPECT_EQ(written.size(), expected.size()) << folder;
        for (const auto& [name, bytes] : expected) {
            const auto found = written.find(name);
            EXPECT_TRUE(found != written.end() && found->second == bytes)
                << folder << "/" << name << " missing or different";
        }
    }
}

// Each entry below root with its size and time of change, to see whether
// anything was touched between two looks.
std::string tree_state(const std::string& root) {
    std::string state;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        struct stat info {};
        lstat(entry.path().c_str(), &info);
        state += entry.path().string() + " " + std::to_string(info.st_size) + " " +
                 std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) +
                 " " + std::to_string(info.st_ctim.tv_nsec) + "\n";
    }
    return state;
}

// Regular files below root (links not followed), but for the names in except.
size_t regular_files(const std::string& root, const std::set<std::string>& except = {}) {
    size_t n = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        n += fs::is_regular_file(entry.symlink_status()) &&
             except.count(entry.path().filename().string()) == 0;
    }
    return n;
}

json manifest_of(const std::string& root) {
    return json::parse(read_file(root + "/manifest.json"), nullptr, false);
}

// The first line that names a file a full disk refused.
std::smatch first_full_disk_line(const std::string& output, const std::regex& pattern) {
    std::smatch match;
    EXPECT_TRUE(std::regex_search(output, match, pattern)) << output;
    return match;
}

const std::vector<FaultCase>& fault_cases() {
    static const std::vector<FaultCase> cases = {
        // Started as nohup starts it, and hung up on while its workers draw:
        // the signal changes nothing, in the program or in its workers.
        {"CleanRunThroughAHangupUnderNohup",
         nullptr,
         link_image,
         Console::File,
         {},
         {"Jungles . . .", SIGHUP, true},
         true,
         0,
         [](const std::string& dir, const FaultRun& run) {
             EXPECT_TRUE(ends_with(
                 run.output,
                 "Boss Lairs . . . 122 images\n\nWrote 18 graphics sets, 41 "
                 "palettes, 13 tile maps and 5,026 images;\n5 tile sets "
                 "skipped.\nOverview page: index.html; record of the run: manifest.json.\n" +
                     kAllExtracted + "\n\n"))
                 << run.output;
             same_extracted_files_as_expected(dir);
             EXPECT_EQ(run.errors, "");
         }},
        {"DiskFillsDuringRendering",
         "2m",
         link_image,
         Console::File,
         {},
         {},
         true,
         1,
         [](const std::string& dir, const FaultRun& run) {
             EXPECT_EQ(run.output.find("Could not write"), std::string::npos);
             const std::regex refused(
                 "\n  Failed: \"(Resources/Tilesets/[^\"]+/)([0-9]{4})\\.PNG\" could not be "
                 "written \\(No space left on device\\); ([0-9]+) of ([0-9]+) images written\\.\n");
             const std::string text = joined_rows(run.output);
             const std::smatch line = first_full_disk_line(text, refused);
             if (line.empty()) return;
             const std::string folder = dir + "/" + line[1].str();
             EXPECT_EQ(std::stoi(line[2].str()), std::stoi(line[3].str()));
             EXPECT_FALSE(fs::exists(folder + line[2].str() + ".PNG"));
             EXPECT_EQ(files_below(folder).size(), std::stoul(line[3].str()));
         }},
        {"DiskFillsDuringExtraction",
         "256k",
         link_image,
         Console::File,
         {},
         {},
         true,
         1,
         [](const std::string& dir, const FaultRun& run) {
             const std::regex refused("Could not write \"([^\"]+)\": No space left on device\n");
             const std::smatch line = first_full_disk_line(run.output, refused);
             if (line.empty()) return;
             EXPECT_LT(static_cast<size_t>(line.position()), run.output.find("Generating 32x32"))
                 << "the disk should fill before rendering";
             EXPECT_FALSE(fs::exists(dir + "/" + line[1].str()));
         }},
        {"UnemulatedOpcodeOnASecondRun",
         nullptr,
         [](const std::string& dir) {
             fs::copy_file(kImage, dir + "/" + kImageName);
             const FaultRun first = run_in(dir, Console::File);
             ASSERT_EQ(first.exit_status, 0) << first.output;
             // CLC where the routine's main loop begins: every set stops there.
             std::string image = read_file(dir + "/" + kImageName);
             image[0x38970E] = '\x18';
             write_file(dir + "/" + kImageName, image);
             // Marks the images of the first run, to see them left alone.
             write_file(dir + "/first-run-inode",
                        std::to_string(inode_of(dir + "/Resources/Tilesets/Jungles/0585.PNG")));
         },
         Console::File,
         {},
         {},
         true,
         1,
         [](const std::string& dir, const FaultRun& run) {
             for (const char* set : kDecompressedSets) {
                 const std::string path = std::string("/GFX Files/Levels/") + set + ".GFX";
                 EXPECT_TRUE(read_file(dir + path) == read_file(kExpected + path)) << path;
             }
             EXPECT_TRUE(ends_with(joined_rows(run.output),
                                   rendering_without_decompressed_sets() +
                                       "\nWrote 5 graphics sets, 41 palettes, 13 "
                                       "tile maps and 125 images;\n20 tile sets "
                                       "skipped.\nOverview page: index.html; record of the run: "
                                       "manifest.json.\n13 jobs failed: see the messages "
                                       "above.\n" +
                                       kNotEverything + "\n\n"))
                 << run.output;
             EXPECT_EQ(std::to_string(inode_of(dir + "/Resources/Tilesets/Jungles/0585.PNG")),
                       read_file(dir + "/first-run-inode"));
             EXPECT_EQ(files_below(dir + "/Resources/Tilesets/Jungles").size(), 586u);
             // The first run's tile sheet of a set this run did not write
             // stays, but is not shown as this run's.
             EXPECT_TRUE(fs::exists(dir + "/Resources/Tiles/Levels/Jungles.png"));
             const std::string record = read_file(dir + "/manifest.json");
             const std::string page = read_file(dir + "/index.html");
             EXPECT_EQ(record.find("Tiles/Levels/Jungles"), std::string::npos);
             EXPECT_EQ(page.find("Tiles/Levels/Jungles"), std::string::npos);
             EXPECT_NE(page.find("Tiles/Levels/Ship%20Deck.png"), std::string::npos);
         }},
        // Folders where the run would write two palettes: the PAL file of one
        // and the swatch of another, the export of which fails after its GIMP
        // palette is written.
        {"FoldersInPlaceOfPalettes",
         nullptr,
         [](const std::string& dir) {
             link_image(dir);
             fs::create_directories(dir + "/PAL Files/Levels/Jungles.PAL");
             fs::create_directories(dir + "/PAL Files/Levels/Mine Carts.PAL");
             fs::create_directories(dir + "/Resources/Palettes/Levels/Caves - Brown.png");
         },
         Console::File,
         {},
         {},
         true,
         1,
         [](const std::string& dir, const FaultRun& run) {
             EXPECT_NE(run.output.find("Jungles:        " + std::string(64, '#') +
                                       "\nCould not write \"PAL Files/Levels/Jungles.PAL\": Is a "
                                       "directory\n"),
                       std::string::npos);
             EXPECT_NE(joined_rows(run.output)
                           .find("_\nJungles . . .\n  Skipped: \"PAL Files/Levels/"
                                 "Jungles.PAL\" was not extracted in this run, no images "
                                 "written.\n"),
                       std::string::npos);
             EXPECT_NE(joined_rows(run.output)
                           .find("\nMine Carts . . .\n  Failed: \"PAL Files/Levels/Mine "
                                 "Carts.PAL\" cannot be read (Is a directory), no images "
                                 "written.\n"),
                       std::string::npos);
             const std::string swatch_line =
                 "Failed: \"Resources/Palettes/Levels/Caves - Brown.png\" could not be written "
                 "(Is a directory)";
             EXPECT_TRUE(ends_with(
                 joined_rows(run.output),
                 "\nWrote 18 graphics sets, 40 palettes, 13 tile maps and 4,440 images;\n5 tile "
                 "sets skipped.\nOverview page: index.html; record of the run: manifest.json.\n" +
                     swatch_line +
                     "; 3 of 40 palettes exported.\n3 jobs failed: see the "
                     "messages above.\n" +
                     kNotEverything + "\n\n"))
                 << run.output;
             EXPECT_TRUE(fs::is_directory(dir + "/PAL Files/Levels/Jungles.PAL"));

             // The record holds the failed export, the file it wrote and the
             // palettes it did not reach, and counts every file on the disk.
             const json m = manifest_of(dir);
             ASSERT_TRUE(m.is_object());
             std::map<std::string, int> statuses;
             for (const json& palette : m["palettes"]) {
                 statuses[palette["status"].get<std::string>()]++;
                 if (palette["pal"] != "PAL Files/Levels/Caves - Brown.PAL") continue;
                 EXPECT_EQ(palette["status"], "failed");
                 EXPECT_EQ(palette["message"], swatch_line + ".");
                 EXPECT_EQ(palette["gpl"], "Resources/Palettes/Levels/Caves - Brown.gpl");
                 EXPECT_FALSE(palette.contains("png"));
             }
             EXPECT_EQ(statuses,
                       (std::map<std::string, int>{{"ok", 3}, {"failed", 1}, {"skipped", 36}}));
             EXPECT_EQ(m["summary"]["jobs_failed"], 3);
             EXPECT_EQ(m["summary"]["files_written"], regular_files(dir));
             const std::string page = read_file(dir + "/index.html");
             EXPECT_NE(page.find("<b>Palette PAL Files/Levels/Caves - Brown.PAL</b>: <span "
                                 "class=\"message\">Failed: &quot;Resources/Palettes/Levels/"
                                 "Caves - Brown.png&quot; could not be written (Is a "
                                 "directory).</span>"),
                       std::string::npos);
             EXPECT_NE(page.find("<b>36 more palettes</b>"), std::string::npos);
         }},
        {"EndlessDeviceAsAPalette",
         nullptr,
         [](const std::string& dir) {
             link_image(dir);
             fs::create_directories(dir + "/PAL Files/Levels");
             fs::create_symlink("/dev/zero", dir + "/PAL Files/Levels/Mine Carts.PAL");
         },
         Console::File,
         {},
         {},
         true,
         0,
         [](const std::string& dir, const FaultRun& run) {
             EXPECT_NE(run.output.find("\nMine Carts . . . 231 images\nFactories . . ."),
                       std::string::npos);
             EXPECT_TRUE(ends_with(run.output,
                                   "\nWrote 18 graphics sets, 41 palettes, 13 tile maps and "
                                   "5,257 images;\n4 tile sets skipped.\nOverview page: "
                                   "index.html; record of the run: manifest.json.\n" +
                                       kAllExtracted + "\n\n"));
             // Every colour word is 0: black, and transparent for colour 0.
             for (int n = 0; n < 231; n += 23) {
                 char name[64];
                 std::snprintf(name, sizeof name, "/Resources/Tilesets/Mine Carts/%04d.PNG", n);
                 const std::vector<uint8_t> rgba = read_png_rgba(dir + name);
                 ASSERT_EQ(rgba.size(), 32u * 32 * 4) << name;
                 for (size_t i = 0; i < rgba.size(); i += 4) {
                     ASSERT_EQ(rgba[i] | rgba[i + 1] | rgba[i + 2], 0) << name;
                     ASSERT_TRUE(rgba[i + 3] == 0 || rgba[i + 3] == 255) << name;
                 }
             }
#if defined(GFXRIP_SANITIZED)
             const long bound_kib = 1L << 20;  // the sanitizer's own shadow memory
#else
             const long bound_kib = 64L << 10;  // a whole run needs about 14 MiB
#endif
             EXPECT_LT(run.max_rss_kib, bound_kib);
         }},
        {"SigintAtTheBanner",
         nullptr,
         link_image,
         Console::Terminal,
         {},
         {"Press ENTER to begin extracting . . .", SIGINT},
         false,
         130,
         [](const std::string& dir, const FaultRun& run) {
             EXPECT_TRUE(
                 ends_with(run.output, "\x1b[0m\r\nInterrupted by SIGINT" + kInterrupted + "\r\n"));
             EXPECT_EQ(files_below(dir).size(), 1u) << "only the image";
         }},
        {"SigintDuringExtraction",
         nullptr,
         link_image,
         Console::Terminal,
         {},
         {"Caves:        ", SIGINT},
         true,
         130,
         [](const std::string& dir, const FaultRun& run) {
             EXPECT_EQ(run.output.rfind("\x1b["), run.output.rfind("\x1b[0m"));
             EXPECT_NE(run.output.rfind("\x1b[0m"), std::string::npos);
             EXPECT_EQ(run.output.find("Generating"), std::string::npos);
             const std::string jungles = "/GFX Files/Levels/Jungles.GFX";
             EXPECT_TRUE(read_file(dir + jungles) == read_file(kExpected + jungles));
         }},
        // On one process the job at the label is the one being drawn.
        {"SigintDuringRendering",
         nullptr,
         link_image,
         Console::Terminal,
         {"-j", "1"},
         {"Caves, Brown . . .", SIGINT},
         true,
         130,
         [](const std::string& dir, const FaultRun& run) {
             EXPECT_EQ(run.output.rfind("\x1b["), run.output.rfind("\x1b[0m"));
             EXPECT_NE(run.output.rfind("\x1b[0m"), std::string::npos);
             EXPECT_EQ(files_below(dir + "/Resources/Tilesets/Jungles").size(), 586u);
             EXPECT_LT(files_below(dir + "/Resources/Tilesets/Caves - Brown").size(), 436u);
         }},
        {"SigtermDuringRenderingIntoAFile",
         nullptr,
         link_image,
         Console::File,
         {"-j", "1"},
         {"Caves, Brown . . .", SIGTERM},
         true,
         143,
         [](const std::string&, const FaultRun& run) {
             EXPECT_TRUE(ends_with(
                 run.output, "Caves, Brown . . .\nInterrupted by SIGTERM" + kInterrupted + "\n"))
                 << run.output.substr(run.output.size() - std::min<size_t>(run.output.size(), 300));
             EXPECT_EQ(run.output.find('\x1b'), std::string::npos);
         }},
        // Three workers busy on three sets when the terminal's Ctrl-C reaches
        // them all.
        {"SigintDuringRenderingUnderWorkers",
         nullptr,
         link_image,
         Console::Terminal,
         {"-j", "3"},
         {"Caves, Brown . . .", SIGINT},
         true,
         130,
         [](const std::string& dir, const FaultRun& run) {
             EXPECT_EQ(run.output.rfind("\x1b["), run.output.rfind("\x1b[0m"));
             EXPECT_NE(run.output.rfind("\x1b[0m"), std::string::npos);
             EXPECT_EQ(files_below(dir + "/Resources/Tilesets/Jungles").size(), 586u);
         }},
        // SIGTERM to the program alone: it stops its workers itself.
        {"SigtermDuringRenderingUnderWorkers",
         nullptr,
         link_image,
         Console::File,
         {"-j", "3"},
         {"Jungles . . .", SIGTERM},
         true,
         143,
         [](const std::string&, const FaultRun& run) {
             EXPECT_NE(run.output.find(std::string(80, '_') + "\nJungles . . ."), std::string::npos)
                 << run.output;
             EXPECT_EQ(run.output.find("Boss Lairs . . ."), std::string::npos)
                 << "the run went on after the signal";
         }},
        {"SighupDuringExtraction",
         nullptr,
         link_image,
         Console::File,
         {},
         {"Caves:        ", SIGHUP},
         true,
         129,
         [](const std::string& dir, const FaultRun& run) {
             EXPECT_EQ(run.output.find("Generating"), std::string::npos);
             const std::string jungles = "/GFX Files/Levels/Jungles.GFX";
             EXPECT_TRUE(read_file(dir + jungles) == read_file(kExpected + jungles));
         }},
        // kill -9 of a worker while it draws: its set is recorded as the disk
        // holds it, failed with the way the worker ended and the images it
        // wrote, and every count takes them in.
        {"WorkerKilledWhileDrawing",
         nullptr,
         link_image,
         Console::File,
         {"-j", "2"},
         {"Jungles . . .", 0, false,
          [](const std::string&, pid_t group) {
              usleep(100'000);  // well into the first sets
              std::vector<pid_t> workers = processes_in_group(group);
              workers.erase(std::remove(workers.begin(), workers.end(), group), workers.end());
              ASSERT_FALSE(workers.empty()) << "no worker to kill";
              kill(workers.front(), SIGKILL);
          }},
         true,
         1,
         [](const std::string& dir, const FaultRun& run) {
             const json m = manifest_of(dir);
             ASSERT_TRUE(m.is_object());
             int lost = 0;
             long images = 0;
             for (const json& set : m["tile_sets"]) {
                 const std::string label = set["label"];
                 const int written = set["images"];
                 EXPECT_EQ(written, regular_files(dir + "/" + set["folder"].get<std::string>()))
                     << label;
                 images += written;
                 if (set["status"] != "failed") continue;
                 ++lost;
                 const std::string message = set["message"];
                 const std::string tail = written == 0   ? ", no images written."
                                          : written == 1 ? "; the one image it wrote is whole."
                                                         : "; the " + std::to_string(written) +
                                                               " images it wrote are whole.";
                 EXPECT_EQ(message,
                           "Failed: the worker drawing this set ended unexpectedly (killed by "
                           "signal 9)" +
                               tail);
                 EXPECT_NE(joined_rows(run.output).find(label + " . . .\n  " + message + "\n"),
                           std::string::npos)
                     << run.output;
                 EXPECT_NE(read_file(dir + "/index.html").find(message), std::string::npos);
             }
             EXPECT_EQ(lost, 1);
             char counted[32];
             std::snprintf(counted, sizeof counted, "%ld,%03ld images;", images / 1000,
                           images % 1000);
             EXPECT_NE(run.output.find(std::string("13 tile maps and ") + counted),
                       std::string::npos)
                 << run.output;
             EXPECT_EQ(m["summary"]["files_written"], regular_files(dir));
             EXPECT_EQ(m["summary"]["jobs_failed"], 1);
         }},
        // A second run into the folder of a first that is stopped halfway
        // (Ctrl-Z, say) ends at once and touches nothing; the first, once
        // it goes on, ends as it would have. The first run's image fails every
        // decompression, so that it is short.
        {"SecondRunWhileTheFirstIsStopped",
         nullptr,
         [](const std::string& dir) {
             std::string image = read_file(kImage);
             image[0x38970E] = '\x18';  // CLC where the routine's main loop begins
             write_file(dir + "/" + kImageName, image);
         },
         Console::File,
         {},
         {"Decompressing and extracting graphics", 0, false,
          [](const std::string& dir, pid_t group) {
              stop_group(group);
              const std::string before = tree_state(dir);
              const ProgramRun second = run_gfxrip(RunRequest{dir, {}, "", {}, false});
              const bool touched = tree_state(dir) != before;
              kill(-group, SIGCONT);
              write_file(dir + "/second-run", std::to_string(second.exit_status) + "\n" +
                                                  (touched ? "touched\n" : "untouched\n") +
                                                  second.output + second.errors);
          }},
         true,
         1,
         [](const std::string& dir, const FaultRun& run) {
             const std::string second = read_file(dir + "/second-run");
             EXPECT_EQ(second.rfind("1\nuntouched\ngfxrip: pulls", 0), 0u) << second;
             EXPECT_TRUE(ends_with(second,
                                   "\nAnother gfxrip run is writing into this folder; try again "
                                   "when it has finished.\nPress ENTER to quit . . .\n"))
                 << second;
             EXPECT_NE(run.output.find("\n13 jobs failed: see the messages above.\n"),
                       std::string::npos);
             for (const char* folder : {"PAL Files", "TIS Files"}) {
                 EXPECT_TRUE(files_below(dir + "/" + folder) ==
                             files_below(kExpected + "/" + folder))
                     << folder;
             }
         }},
        // No inode left for the folder tree: the run stops at the first
        // folder it cannot make, before any job, saying which and why.
        {"NoInodeLeftForTheFolderTree",
         "1m,nr_inodes=8",
         link_image,
         Console::File,
         {},
         {},
         true,
         1,
         [](const std::string& dir, const FaultRun& run) {
             EXPECT_TRUE(ends_with(run.output,
                                   "\nCreating sub-folders for storing extracted data . . .\n"
                                   "Cannot make the folder \"PAL Files/Levels\": No space left on "
                                   "device\nPress ENTER to quit . . .\n"))
                 << run.output;
             EXPECT_FALSE(fs::exists(dir + "/GFX Files/Levels/Jungles.GFX"));
         }},
        // A folder in place of one set's first image, under three workers:
        // the console text and the status of a run on one process, and every
        // other set drawn whole.
        {"UnwritableImageUnderWorkers",
         nullptr,
         [](const std::string& dir) {
             const std::string one = dir + "/one";
             for (const std::string& run_dir : {one, dir}) {
                 fs::create_directories(run_dir + "/Resources/Tilesets/Caves - Purple/0000.PNG");
                 link_image(run_dir);
             }
             const FaultRun first = run_in(one, Console::File, {}, true, {"-j", "1"});
             write_file(dir + "/one-status", std::to_string(first.exit_status));
             write_file(dir + "/one-output", first.output);
         },
         Console::File,
         {"-j", "3"},
         {},
         true,
         1,
         [](const std::string& dir, const FaultRun& run) {
             EXPECT_EQ(read_file(dir + "/one-status"), "1");
             EXPECT_EQ(run.output, read_file(dir + "/one-output"));
             EXPECT_NE(run.output.find("\nCaves, Purple . . .\n  Failed: \"Resources/Tilesets/"
                                       "Caves - Purple/0000.PNG\" could not be written (Is\n    a "
                                       "directory); 0 of 436 images written.\nCaves, Green . . . "
                                       "436 images\n"),
                       std::string::npos)
                 << run.output;
             EXPECT_TRUE(
                 ends_with(run.output,
                           "\nWrote 18 graphics sets, 41 palettes, 13 tile maps and "
                           "4,590 images;\n5 tile sets skipped.\nOverview page: index.html; record "
                           "of the run: manifest.json.\n1 job failed: see the "
                           "messages above.\n" +
                               kNotEverything + "\n\n"));
             const std::pair<const char*, size_t> sets[] = {
                 {"Jungles", 586}, {"Caves - Brown", 436}, {"Caves - Green", 436},
                 {"Forests", 390}, {"Ship Deck", 125},     {"Boss Lairs", 122},
             };
             for (const auto& [set, images] : sets) {
                 EXPECT_EQ(files_below(dir + "/Resources/Tilesets/" + set).size(), images) << set;
             }
         }},
        {"ConsoleFull",
         nullptr,
         link_image,
         Console::Full,
         {},
         {},
         true,
         1,
         [](const std::string& dir, const FaultRun& run) {
             EXPECT_EQ(run.errors, "gfxrip: some of the console text could not be written.\n");
             same_extracted_files_as_expected(dir);
         }},
        {"ConsoleClosed",
         nullptr,
         link_image,
         Console::Closed,
         {},
         {},
         true,
         1,
         [](const std::string& dir, const FaultRun& run) {
             EXPECT_EQ(run.errors,
                       "gfxrip: the console text could not be written (Bad file descriptor).\n");
             // No console text landed in an output file.
             same_extracted_files_as_expected(dir);
         }},
    };
    return cases;
}

class Fault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Fault, EveryFileWholeAndTheLastLineTrue) {
    const FaultCase& c = GetParam();
    TempFolder dir;
    std::string run_dir = dir.path;
    std::unique_ptr<SmallDisk> disk;
    if (c.disk_size != nullptr) {
        if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
        disk = std::make_unique<SmallDisk>(dir.path + "/disk", c.disk_size);
        if (!disk->refused.empty()) {
            const std::string why = disk->refused;
            disk.reset();
            GTEST_SKIP() << "mounting a small tmpfs was refused: " << why;
        }
        run_dir = disk->path;
    }
    ASSERT_NO_FATAL_FAILURE(c.arrange(run_dir));
    const FaultRun run = run_in(run_dir, c.console, c.interrupt, c.answer_banner, c.args);

    EXPECT_EQ(run.exit_status, c.exit_status) << run.output;
    EXPECT_EQ(processes_in_group(run.pid), std::vector<pid_t>{}) << "left running after the run";
    if (c.console == Console::File || c.console == Console::Terminal) {
        expect_last_line_agrees(run);
    }
    expect_only_whole_files(run_dir);
    c.check(run_dir, run);
}

INSTANTIATE_TEST_SUITE_P(Cases, Fault, ::testing::ValuesIn(fault_cases()),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
