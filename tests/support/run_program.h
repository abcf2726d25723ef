// Runs the real gfxrip binary in a folder of its own, the way a user would.
#pragma once

#include <string>
#include <vector>

#include "standin/catalogue.h"
#include "support/file_bytes.h"

struct ProgramRun {
    int exit_status = -1;  // -1 when it did not exit normally
    std::string output;    // everything it printed to standard output
    std::string errors;    // everything it printed to standard error
};

// A fresh folder under the system's temporary folder (or under base),
// removed with the object.
struct TempFolder {
    TempFolder();
    explicit TempFolder(const std::string& base);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string path;
};

// Runs the program with dir as the current folder and input as its whole
// standard input (at its end after that). env adds to a clean environment
// that holds only PATH and LC_ALL=C.
ProgramRun run_gfxrip(const std::string& dir, const std::string& input,
                      const std::vector<std::string>& env = {});

// The stand-in image's file name, which the program looks up by default.
using standin::kImageName;

// A run with arguments, and as another user when asked.
struct RunRequest {
    std::string dir;                // current folder of the run
    std::vector<std::string> args;  // after the program name
    std::string input;              // whole standard input
    std::vector<std::string> env;   // added as in run_gfxrip
    // Drop to user and group nobody (needs root). The program then runs
    // from a copy in a folder every user can reach, as the build may lie
    // where nobody cannot go (root's home, a folder made by mktemp -d); the
    // current folder is entered before the drop.
    bool as_nobody = false;
};
ProgramRun run_gfxrip(const RunRequest& request);

// The user id of "nobody", or -1 when the system has none.
long nobody_uid();
