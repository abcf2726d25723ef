// What every run where things go wrong must show (the rows of
// fault_cases.cpp, each with checks of its own): each file left is whole, no
// temporary file is left, no worker outlives the run, the last line agrees
// with the exit status, and the console text is its golden files where the
// row has them (golden/faults/<name>.out and .err).
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/path_text.h"
#include "e2e/fault_cases.h"
#include "e2e/golden.h"
#include "e2e/scenarios.h"
#include "support/png_file.h"

namespace fs = std::filesystem;

namespace {

const std::string kAllExtracted = "All resources have been extracted! Press ENTER to quit . . .";
const std::string kNotEverything = "Not everything could be extracted. Press ENTER to quit . . .";
// The closing prompt of a run that stopped before its first job.
const std::string kStoppedAtStart = "Press ENTER to quit . . .";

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

void expect_last_line_agrees(const ProgramRun& run) {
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

class Fault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Fault, EveryFileWholeAndTheLastLineTrue) {
    const FaultCase& c = GetParam();
    const std::string& name = c.scenario.name;
    const ScenarioRun s = load_scenario(name);
    if (!s.skip_reason.empty()) GTEST_SKIP() << s.skip_reason;
    const std::string dir = scenario_folder(name);
    const ProgramRun& run = s.run;

    EXPECT_FALSE(run.timed_out) << (run.waited_for_input ? "the run waited for input"
                                                         : "the run did not end in time");
    EXPECT_EQ(run.exit_status, c.exit_status) << run.output;
    EXPECT_TRUE(run.left_running.empty()) << run.left_running.size() << " left running";
    if (!run.output.empty()) expect_last_line_agrees(run);
    const std::string golden = "faults/" + name;
    if (golden_exists(golden + ".out")) expect_golden(golden + ".out", run.output);
    if (golden_exists(golden + ".err")) {
        expect_golden(golden + ".err", run.errors);
    } else {
        EXPECT_EQ(run.errors, "");
    }
    expect_only_whole_files(dir);
    c.check(dir, run);
}

INSTANTIATE_TEST_SUITE_P(Cases, Fault, ::testing::ValuesIn(fault_cases()),
                         [](const auto& row) { return row.param.scenario.name; });

// Each golden file of the fault runs is a row's: one left by a row renamed
// or removed would otherwise be compared with nothing.
TEST(Fault, EveryGoldenFileNamesARow) {
    std::vector<std::string> rows;
    for (const FaultCase& c : fault_cases()) rows.push_back(c.scenario.name);
    const std::vector<std::string> files = golden_files("faults");
    EXPECT_FALSE(files.empty());
    for (const std::string& file : files) {
        const size_t dot = file.rfind('.');
        const std::string extension = dot == std::string::npos ? "" : file.substr(dot);
        EXPECT_TRUE(extension == ".out" || extension == ".err") << file;
        EXPECT_NE(std::find(rows.begin(), rows.end(), file.substr(0, dot)), rows.end())
            << "golden/faults/" << file << " names no row of fault_cases.cpp";
    }
}

// The same run hung up on under nohup: its workers too ignore the signal,
// and it ends as one that was left alone (full_run_test.cpp compares its
// text and files with a run on one process).
TEST(Fault, AHangupUnderNohupChangesNothing) {
    const ScenarioRun s = load_scenario("jobs_3");
    EXPECT_EQ(s.run.exit_status, 0);
    EXPECT_TRUE(s.run.left_running.empty());
    expect_last_line_agrees(s.run);
    expect_only_whole_files(scenario_folder("jobs_3"));
}

}  // namespace
