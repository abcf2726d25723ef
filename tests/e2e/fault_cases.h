// The runs where things go wrong (fault_cases.cpp), each one row: its run,
// the exit status it must end with, and what else it must show. A row's
// console text is compared whole with golden/faults/<name>.out and .err,
// found by name: a row without an .out has a text that hangs on timing; one
// without an .err must leave standard error empty. To give a row its golden
// file, make the file empty and run tests/e2e/update_golden.sh.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/scenarios.h"

struct FaultCase {
    Scenario scenario;  // its name, setup, the run it follows, its small disk
    int exit_status;
    std::function<void(const std::string& dir, const ProgramRun& run)> check;
};

const std::vector<FaultCase>& fault_cases();

// A row is named by its run in a test's name and report.
void PrintTo(const FaultCase& c, std::ostream* os);

// The end of the last line of a run that a signal stopped.
extern const std::string kInterrupted;
