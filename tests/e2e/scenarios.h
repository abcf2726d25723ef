// The end-to-end runs: each scenario is run once by the e2e_runs fixture
// (run_scenarios.cpp), which leaves what it saw under the runs folder; the
// tests only read it back.
#pragma once

#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/scenario.h"

// The clean runs and the images of every kind (scenario_table.cpp), and the
// runs where something goes wrong (fault_cases.cpp).
const std::vector<Scenario>& clean_and_image_scenarios();
const std::vector<Scenario>& fault_scenarios();

// The folder the scenario's run had as its current folder.
std::string scenario_folder(const std::string& name);

// What the fixture recorded for the scenario. A scenario the fixture could
// not set up has skip_reason set.
using ScenarioRun = RecordedRun;
ScenarioRun load_scenario(const std::string& name);

// Where the clean scenario's run wrote: under out/, as -o asked.
std::string clean_run_root();

// The clean run's folder as --insert reads it, copied to to: everything but
// the 5,026 tile images.
void copy_run_forms(const std::string& to);

// The files the stand-in image's builder says a run writes.
std::string standin_expected_folder();

// The stand-in image with CLC where the routine's main loop begins: every
// decompression stops there. Its checksum no longer holds.
std::string image_that_fails_every_decompression();

// Beside a scenario's run folder, for what the scenario notes of its own.
std::string note_path(const std::string& folder, const std::string& name);

// The file's inode number as text, "0" when there is none.
std::string inode_of(const std::string& path);

// 4784 -> "4,784", as the program prints counts.
std::string with_commas(size_t number);

// A catalogue path without its top folder and its extension, as its results
// are named under Resources/: "GFX Files/Levels/Jungles.GFX" gives
// "Levels/Jungles".
std::string resource_stem(const std::string& catalogue_path);

// The stand-in image, its path, and the same image with the checksum pair
// set again from its bytes after a change.
std::string standin_image();
std::string standin_image_path();
void reseal_checksum(std::string& image);
