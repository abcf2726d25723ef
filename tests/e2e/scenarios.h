// The end-to-end runs: each scenario is run once by the e2e_runs fixture
// (run_scenarios.cpp), which leaves what it saw under the runs folder; the
// tests only read it back.
#pragma once

#include <string>
#include <vector>

#include "support/run_program.h"

// The folder the scenario's run had as its current folder.
std::string scenario_folder(const std::string& name);

// What the fixture recorded for the scenario. A scenario the fixture could
// not set up has skip_reason set.
struct ScenarioRun {
    ProgramRun run;
    std::string skip_reason;
};
ScenarioRun load_scenario(const std::string& name);

// Where the clean scenario's run wrote: under out/, as -o asked.
std::string clean_run_root();

// The files the stand-in image's builder says a run writes.
std::string standin_expected_folder();

// Path of the file holding one part of a recorded run ("stdout", "stderr",
// "status", "skipped").
std::string scenario_record(const std::string& name, const std::string& part);

// The stand-in image, and the same image with the checksum pair set again
// from its bytes after a change.
std::string standin_image();
void reseal_checksum(std::string& image);
