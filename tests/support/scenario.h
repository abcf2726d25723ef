// Scenarios: whole runs of the program, each set up in a folder of its own,
// run once and recorded, so that any number of tests can read one run.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/run_program.h"

struct Scenario {
    std::string name;
    // Sets up the folder (request.dir) and says how to run the program;
    // returns why the scenario cannot be run here, or "".
    std::function<std::string(const std::string& folder, RunRequest& request)> setup;
    std::string after = {};  // a scenario that must have run first (its tree is used)
    std::string disk = {};   // options of a small tmpfs that holds the folder ("size=2m")
};

// A scenario's folder under runs: its current folder when it ran.
std::string scenario_folder(const std::string& runs, const std::string& name);

// Runs every scenario once, on as many lanes as there are online cores,
// each after the one it names, and records each under runs/<name>/. Folders
// of an earlier run are removed first (a small disk unmounted). Returns how
// many scenarios were not recorded.
int run_and_record(const std::string& runs, const std::vector<Scenario>& scenarios);

// What was recorded of a scenario. A scenario that could not be set up has
// skip_reason set, and one not recorded at all says so there too.
struct RecordedRun {
    ProgramRun run;
    std::string skip_reason;
};
RecordedRun load_recorded_run(const std::string& runs, const std::string& name);

// Unmounts the small disks of runs, once no test reads them.
void unmount_recorded_disks(const std::string& runs);
