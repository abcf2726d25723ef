// Runs the real gfxrip binary in a folder of its own, the way a user would:
// with its console a file, a full device, closed, or a terminal of a given
// width; with something done to it once its output holds a text; and as
// another user when asked. Every whole-program test runs it through here.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "standin/catalogue.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

// The stand-in image's file name, which the program looks up by default.
using standin::kImageName;

// Where the program's standard streams go.
enum class Console {
    File,             // standard output and error each to a file; input from `input`
    Full,             // standard output /dev/full
    Closed,           // standard output closed
    Terminal,         // all three on a terminal `columns` wide
    TerminalWithLog,  // input and errors on a terminal, standard output to a file
};

// Something done to the run once its standard output holds a text.
struct Trigger {
    std::string after;      // empty: nothing is done
    int signo = 0;          // sent to the program; SIGINT on a terminal is typed as Ctrl-C
    bool to_group = false;  // sent to its whole process group, workers and all
    // Done instead of the signal, with the run's folder and its process group.
    std::function<void(const std::string& dir, pid_t group)> act = {};
};

struct RunRequest {
    std::string dir;                // current folder of the run
    std::vector<std::string> args;  // after the program name
    // Standard input's whole text; on a terminal, what is typed at the start.
    std::string input;
    // Added to a clean environment of PATH, LC_ALL=C (unless given here) and
    // the sanitizers' settings of the test run.
    std::vector<std::string> env;
    // Drop to user and group nobody (needs root). The program then runs
    // from a copy in a folder every user can reach, as the build may lie
    // where nobody cannot go (root's home, a folder made by mktemp -d); the
    // current folder is entered before the drop.
    bool as_nobody = false;
    Console console = Console::File;
    int columns = 80;               // width of the terminal
    bool answer_banner = false;     // on a terminal, ENTER once the banner asks for it
    std::vector<int> ignored = {};  // signals ignored from the start, as nohup does
    Trigger trigger = {};
    // Killed, and the run failed, after this long; on a terminal, as soon as
    // it has sat a second waiting for input that nothing will type.
    int seconds = 300;
    std::string program = {};  // another gfxrip binary than default_program()
};

struct ProgramRun {
    int exit_status = -1;  // -1 when it did not exit by itself
    int signal = 0;        // the signal that ended it, if one did
    std::string output;    // standard output; on a terminal, what the terminal showed
    std::string errors;    // standard error; with TerminalWithLog, what the terminal showed
    long max_rss_kib = 0;  // peak memory of the program itself
    // It did not end by itself: killed at the deadline, or while it waited
    // for input (waited_for_input), as a text the test waits for never came.
    bool timed_out = false;
    bool waited_for_input = false;
    // Processes of its process group still there once it had ended (then
    // killed): render workers that outlived it.
    std::vector<pid_t> left_running;
};

// The binary a request runs unless it names one: the one GFXRIP_PROGRAM
// names, or the build's own. ctest gives the end-to-end suite of the
// sanitized tree the optimised build's (tests/e2e/CMakeLists.txt).
std::string default_program();

ProgramRun run_gfxrip(const RunRequest& request);

// A run on files, as most are: the arguments, standard input's whole text,
// and what is added to the environment.
ProgramRun run_gfxrip(const std::string& dir, const std::vector<std::string>& args,
                      const std::string& input = "", const std::vector<std::string>& env = {});

// The user id of "nobody", or -1 when the system has none.
long nobody_uid();
