// What the user asked for on the command line.
#pragma once

#include <string>

enum class Action { Run, Insert, Help, Version, UsageError };

struct Options {
    Action action = Action::Run;
    std::string image_path;        // as given, or the default file name
    bool image_given = false;      // the command line named the image
    std::string output_dir;        // -o of a run: the folder tree's root; empty: the current folder
    std::string new_image_path;    // -o with --insert: the new image; empty: beside the image
    std::string insert_dir;        // --insert: the folder a run wrote, to read edits from
    bool dry_run = false;          // --insert only: write nothing
    bool use_free_space = false;   // --insert only: a set's stream may take free bytes after it
    bool overwrite_edits = false;  // replace files changed since an earlier run
    bool yes = false;              // never wait for ENTER
    int jobs = 0;                  // render workers; 0 means one per online core
    std::string problem;           // for a usage error: what was wrong, one line
};

// Reads argv with getopt_long. Prints nothing and touches nothing.
Options parse_command_line(int argc, char* const argv[]);

// The --help text, every line at most 80 columns.
std::string help_text();

// "gfxrip X.Y.Z"
std::string version_text();
