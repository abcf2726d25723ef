// What the runs where things go wrong must show (fault_scenarios.cpp sets
// them up). In every case each file left is whole, no temporary file is
// left, no worker outlives the run, and the last line agrees with the exit
// status; where the console text does not hang on timing, it is a golden
// file of its own (golden/faults/<scenario>.out and .err).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "base/path_text.h"
#include "e2e/golden.h"
#include "e2e/run_manifest.h"
#include "e2e/scenarios.h"
#include "support/console_text.h"
#include "support/file_bytes.h"
#include "support/png_file.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const std::string kAllExtracted = "All resources have been extracted! Press ENTER to quit . . .";
const std::string kNotEverything = "Not everything could be extracted. Press ENTER to quit . . .";
const std::string kInterrupted = ": the files written are whole; no partial file is left.";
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

// The sets the stand-in's routine decompresses, by file name.
std::vector<std::string> decompressed_sets() {
    std::vector<std::string> paths;
    for (const standin::ExtractJob& job : standin::kGraphicsJobs) {
        if (job.kind == standin::JobKind::Decompress) paths.push_back(job.path);
    }
    return paths;
}

void same_extracted_files_as_expected(const std::string& dir) {
    for (const char* folder : {"GFX Files", "PAL Files", "TIS Files"}) {
        const auto expected = files_below(standin_expected_folder() + "/" + folder);
        const auto written = files_below(dir + "/" + folder);
        EXPECT_EQ(written.size(), expected.size()) << folder;
        for (const auto& [name, bytes] : expected) {
            const auto found = written.find(name);
            EXPECT_TRUE(found != written.end() && found->second == bytes)
                << folder << "/" << name << " missing or different";
        }
    }
}

// Regular files below root (links not followed).
size_t regular_files(const std::string& root) {
    size_t n = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        n += fs::is_regular_file(entry.symlink_status());
    }
    return n;
}

// Beside the run's folder: what a scenario noted of its own.
std::string note(const std::string& dir, const std::string& name) {
    return read_file(note_path(dir, name));
}

// The first line that names a file a full disk refused.
std::smatch first_full_disk_line(const std::string& output, const std::regex& pattern) {
    std::smatch match;
    EXPECT_TRUE(std::regex_search(output, match, pattern)) << output;
    return match;
}

struct FaultCase {
    const char* scenario;
    int exit_status;
    bool golden_output;  // standard output is golden/faults/<scenario>.out
    bool golden_errors;  // standard error is golden/faults/<scenario>.err; otherwise empty
    std::function<void(const std::string& dir, const ProgramRun& run)> check;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.scenario;
}

const std::vector<FaultCase>& fault_cases() {
    static const std::vector<FaultCase> cases = {
        {"disk_fills_during_rendering", 1, false, false,
         [](const std::string& dir, const ProgramRun& run) {
             // No extraction job failed: the disk filled after them.
             EXPECT_FALSE(std::regex_search(
                 joined_rows(run.output),
                 std::regex("Failed: \"(GFX|PAL|TIS) Files/[^\"]+\" could not be written")));
             const std::regex refused(
                 "\n  Failed: \"(Resources/Tilesets/[^\"]+/)([0-9]{4})\\.PNG\" could not be "
                 "written \\(No space left on device\\); ([0-9]+) of ([0-9]+) images written\\.\n");
             const std::string text = joined_rows(run.output);
             const std::smatch line = first_full_disk_line(text, refused);
             if (line.empty()) return;
             const std::string folder = dir + "/" + line[1].str();
             EXPECT_EQ(std::stoi(line[2].str()), std::stoi(line[3].str()));
             EXPECT_FALSE(fs::exists(folder + line[2].str() + ".PNG"));
             EXPECT_EQ(file_names_below(folder).size(), std::stoul(line[3].str()));
         }},
        {"disk_fills_during_extraction", 1, false, false,
         [](const std::string& dir, const ProgramRun& run) {
             const std::regex refused(
                 "Failed: \"((GFX|PAL|TIS) Files/[^\"]+)\" could not be written \\(No space left "
                 "on device\\)\\.\n");
             const std::string text = joined_rows(run.output);
             const std::smatch line = first_full_disk_line(text, refused);
             if (line.empty()) return;
             EXPECT_LT(static_cast<size_t>(line.position()), text.find("Generating 32x32"))
                 << "the disk should fill before rendering";
             EXPECT_FALSE(fs::exists(dir + "/" + line[1].str()));
         }},
        {"unemulated_opcode_on_a_second_run", 1, true, false,
         [](const std::string& dir, const ProgramRun&) {
             for (const std::string& path : decompressed_sets()) {
                 EXPECT_TRUE(read_file(dir + "/" + path) ==
                             read_file(standin_expected_folder() + "/" + path))
                     << path;
             }
             EXPECT_EQ(inode_of(dir + "/Resources/Tilesets/Jungles/0585.PNG"),
                       note(dir, "first-run-inode"))
                 << "an image of the first run changed";
             EXPECT_EQ(file_names_below(dir + "/Resources/Tilesets/Jungles").size(), 586u);
             // The first run's tile sheet of a set this run did not write
             // stays, but is not shown as this run's.
             EXPECT_TRUE(fs::exists(dir + "/Resources/Tiles/Levels/Jungles.png"));
             const std::string record = read_file(dir + "/manifest.json");
             const std::string page = read_file(dir + "/index.html");
             EXPECT_EQ(record.find("Tiles/Levels/Jungles"), std::string::npos);
             EXPECT_EQ(page.find("Tiles/Levels/Jungles"), std::string::npos);
             EXPECT_NE(page.find("Tiles/Levels/Ship%20Deck.png"), std::string::npos);
         }},
        {"folders_in_place_of_palettes", 1, true, false,
         [](const std::string& dir, const ProgramRun&) {
             EXPECT_TRUE(fs::is_directory(dir + "/PAL Files/Levels/Jungles.PAL"));
             const std::string swatch_line =
                 "Failed: \"Resources/Palettes/Levels/Caves - Brown.png\" could not be written "
                 "(Is a directory)";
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
             // Only the palettes that could not be written fail; the others
             // are exported all the same.
             EXPECT_EQ(statuses, (std::map<std::string, int>{{"ok", 36}, {"failed", 4}}));
             EXPECT_EQ(m["summary"]["jobs_failed"], 6);
             EXPECT_EQ(m["palettes"][38]["message"],
                       "Failed: the folder \"Resources/Palettes/Service Stops\" could not be made "
                       "(a symbolic link by that name is in the way).");
             EXPECT_EQ(m["summary"]["files_written"], regular_files(dir));
             const std::string page = read_file(dir + "/index.html");
             EXPECT_NE(page.find("<b>Palette PAL Files/Levels/Caves - Brown.PAL</b>: <span "
                                 "class=\"message\">Failed: &quot;Resources/Palettes/Levels/"
                                 "Caves - Brown.png&quot; could not be written (Is a "
                                 "directory).</span>"),
                       std::string::npos);
         }},
        // The device is never read: the set drawn from it fails at once.
        {"endless_device_as_a_palette", 1, true, false,
         [](const std::string& dir, const ProgramRun& run) {
             EXPECT_TRUE(file_names_below(dir + "/Resources/Tilesets/Mine Carts").empty());
#if defined(GFXRIP_SANITIZED)
             const long bound_kib = 1L << 20;  // the sanitizer's own shadow memory
#else
             const long bound_kib = 64L << 10;  // a whole run needs about 14 MiB
#endif
             EXPECT_LT(run.max_rss_kib, bound_kib);
             EXPECT_GT(run.max_rss_kib, 0);
         }},
        {"sigint_at_the_banner", 130, false, false,
         [](const std::string& dir, const ProgramRun& run) {
             EXPECT_TRUE(
                 ends_with(run.output, "\x1b[0m\r\nInterrupted by SIGINT" + kInterrupted + "\r\n"))
                 << run.output;
             EXPECT_EQ(file_names_below(dir).size(), 1u) << "only the image";
         }},
        {"sigint_during_extraction", 130, false, false,
         [](const std::string& dir, const ProgramRun& run) {
             EXPECT_EQ(run.output.rfind("\x1b["), run.output.rfind("\x1b[0m"));
             EXPECT_NE(run.output.rfind("\x1b[0m"), std::string::npos);
             EXPECT_EQ(run.output.find("Generating"), std::string::npos);
             const std::string jungles = "/GFX Files/Levels/Jungles.GFX";
             EXPECT_TRUE(read_file(dir + jungles) ==
                         read_file(standin_expected_folder() + jungles));
         }},
        {"sigint_during_rendering", 130, false, false,
         [](const std::string& dir, const ProgramRun& run) {
             EXPECT_EQ(run.output.rfind("\x1b["), run.output.rfind("\x1b[0m"));
             EXPECT_NE(run.output.rfind("\x1b[0m"), std::string::npos);
             EXPECT_EQ(file_names_below(dir + "/Resources/Tilesets/Jungles").size(), 586u);
             EXPECT_LT(file_names_below(dir + "/Resources/Tilesets/Caves - Brown").size(), 436u);
         }},
        {"sigterm_during_rendering_into_a_file", 143, false, false,
         [](const std::string&, const ProgramRun& run) {
             EXPECT_TRUE(ends_with(
                 run.output, "Caves, Brown . . .\nInterrupted by SIGTERM" + kInterrupted + "\n"))
                 << run.output.substr(run.output.size() - std::min<size_t>(run.output.size(), 300));
             EXPECT_EQ(run.output.find('\x1b'), std::string::npos);
         }},
        {"sigint_during_rendering_under_workers", 130, false, false,
         [](const std::string& dir, const ProgramRun& run) {
             EXPECT_EQ(run.output.rfind("\x1b["), run.output.rfind("\x1b[0m"));
             EXPECT_NE(run.output.rfind("\x1b[0m"), std::string::npos);
             EXPECT_EQ(file_names_below(dir + "/Resources/Tilesets/Jungles").size(), 586u);
         }},
        {"sigterm_during_rendering_under_workers", 143, false, false,
         [](const std::string&, const ProgramRun& run) {
             EXPECT_NE(run.output.find(std::string(80, '_') + "\nJungles . . ."), std::string::npos)
                 << run.output;
             EXPECT_EQ(run.output.find("Boss Lairs . . ."), std::string::npos)
                 << "the run went on after the signal";
         }},
        {"sighup_during_extraction", 129, false, false,
         [](const std::string& dir, const ProgramRun& run) {
             EXPECT_EQ(run.output.find("Generating"), std::string::npos);
             const std::string jungles = "/GFX Files/Levels/Jungles.GFX";
             EXPECT_TRUE(read_file(dir + jungles) ==
                         read_file(standin_expected_folder() + jungles));
         }},
        // The killed worker's set is recorded as the disk holds it, failed with
        // the way the worker ended and the images it wrote, and every count
        // takes them in.
        {"worker_killed_while_drawing", 1, false, false,
         [](const std::string& dir, const ProgramRun& run) {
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
             EXPECT_NE(run.output.find("13 tile maps and " + with_commas(images) + " images;"),
                       std::string::npos)
                 << run.output;
             EXPECT_EQ(m["summary"]["files_written"], regular_files(dir));
             EXPECT_EQ(m["summary"]["jobs_failed"], 1);
         }},
        // The second run ends at once and touches nothing; the first, once it
        // goes on, ends as it would have.
        {"second_run_while_the_first_is_stopped", 1, true, false,
         [](const std::string& dir, const ProgramRun&) {
             const std::string second = note(dir, "second-run");
             EXPECT_EQ(second.rfind("stopped\n1\nuntouched\ngfxrip: pulls", 0), 0u) << second;
             EXPECT_TRUE(ends_with(second,
                                   "\nAnother gfxrip run is using this folder; try again "
                                   "when it has ended.\nPress ENTER to quit . . .\n"))
                 << second;
             for (const char* folder : {"PAL Files", "TIS Files"}) {
                 EXPECT_TRUE(files_below(dir + "/" + folder) ==
                             files_below(standin_expected_folder() + "/" + folder))
                     << folder;
             }
         }},
        // The run stops at the first folder it cannot make, before any job,
        // saying which and why.
        {"no_inode_left_for_the_folder_tree", 1, true, false,
         [](const std::string& dir, const ProgramRun&) {
             EXPECT_FALSE(fs::exists(dir + "/GFX Files/Levels/Jungles.GFX"));
         }},
        // The console text and the status of a run on one process (the
        // golden file), and every other set drawn whole.
        {"unwritable_image_under_workers", 1, true, false,
         [](const std::string& dir, const ProgramRun&) {
             const std::pair<const char*, size_t> sets[] = {
                 {"Jungles", 586}, {"Caves - Brown", 436}, {"Caves - Green", 436},
                 {"Forests", 390}, {"Ship Deck", 125},     {"Boss Lairs", 122},
             };
             for (const auto& [set, images] : sets) {
                 EXPECT_EQ(file_names_below(dir + "/Resources/Tilesets/" + set).size(), images)
                     << set;
             }
         }},
        // Ended in bounded time (the fixture's deadline), each set drawn
        // from the pipe failed with what it is.
        {"named_pipe_at_a_render_input", 1, true, false,
         [](const std::string& dir, const ProgramRun&) {
             const json m = manifest_of(dir);
             ASSERT_TRUE(m.is_object());
             int failed = 0;
             for (const json& set : m["tile_sets"]) {
                 if (set["status"] != "failed") continue;
                 ++failed;
                 EXPECT_EQ(
                     set["message"],
                     "Failed: \"TIS Files/Water Corals.TIS\" could not be read (it is a named "
                     "pipe, not a file), no images written.");
             }
             EXPECT_EQ(failed, 4);
         }},
        {"named_pipe_as_the_image", 1, true, false, [](const std::string&, const ProgramRun&) {}},
        {"endless_device_as_the_image", 1, true, false,
         [](const std::string&, const ProgramRun&) {}},
        // The first run's record went before the first file was replaced.
        {"rerun_stopped_during_rendering", 143, false, false,
         [](const std::string& dir, const ProgramRun& run) {
             EXPECT_NE(run.output.find("Caves, Brown . . ."), std::string::npos);
             EXPECT_FALSE(fs::exists(dir + "/manifest.json"));
             EXPECT_FALSE(fs::exists(dir + "/index.html"));
             EXPECT_TRUE(fs::exists(dir + "/Resources/Tilesets/Jungles/0585.PNG"));
         }},
        // Without its manifest the page claims nothing and links nothing.
        {"folder_in_place_of_the_manifest", 1, true, false,
         [](const std::string& dir, const ProgramRun&) {
             const std::string page = read_file(dir + "/index.html");
             EXPECT_EQ(page.find("Everything was extracted"), std::string::npos);
             EXPECT_EQ(page.find("href=\"manifest.json\""), std::string::npos);
             EXPECT_NE(page.find("<p class=\"verdict failed\">Failed: &quot;manifest.json&quot; "
                                 "could not be written (Is a directory). Without it this page is "
                                 "the only record of the run.</p>"),
                       std::string::npos);
         }},
        // Without its page the manifest says so, and counts what is there.
        {"folder_in_place_of_the_page", 1, true, false,
         [](const std::string& dir, const ProgramRun&) {
             const json m = manifest_of(dir);
             ASSERT_TRUE(m.is_object());
             EXPECT_EQ(m["overview_page"],
                       (json{{"file", "index.html"},
                             {"status", "failed"},
                             {"message",
                              "Failed: \"index.html\" could not be written (Is a directory)."}}));
             EXPECT_EQ(m["summary"]["files_written"], regular_files(dir));
         }},
        // Both file systems flushed, each once, before the manifest is
        // renamed into place.
        {"resources_on_another_file_system", 0, false, false,
         [](const std::string& dir, const ProgramRun&) {
             const std::string log = read_file(note_path(dir, "strace.log"));
             std::vector<std::string> flushed;
             bool renamed = false;
             size_t start = 0;
             for (size_t end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
                 const std::string line = log.substr(start, end - start);
                 if (line.find("rename") != std::string::npos &&
                     line.find("\"manifest.json\"") != std::string::npos) {
                     renamed = true;
                     break;
                 }
                 const size_t call = line.find("syncfs(");
                 if (call == std::string::npos) continue;
                 const size_t open = line.find('<', call), close = line.find(">)", call);
                 flushed.push_back(line.substr(open + 1, close - open - 1));
             }
             EXPECT_TRUE(renamed) << log;
             // One folder of each file system, whichever it was.
             const auto device = [](const std::string& path) {
                 struct stat info {};
                 return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_dev) : -1L;
             };
             std::vector<long> devices;
             for (const std::string& path : flushed) devices.push_back(device(path));
             std::sort(devices.begin(), devices.end());
             std::vector<long> expected = {device(dir), device(dir + "/Resources")};
             std::sort(expected.begin(), expected.end());
             EXPECT_NE(expected[0], expected[1]) << "Resources is no file system of its own";
             EXPECT_EQ(devices, expected) << log;
         }},
        // A flush that fails is a failed run, with its reason, and the page
        // claims no success.
        {"flush_fails", 1, true, false,
         [](const std::string& dir, const ProgramRun&) {
             EXPECT_FALSE(fs::exists(dir + "/manifest.json"));
             const std::string page = read_file(dir + "/index.html");
             EXPECT_EQ(page.find("Everything was extracted"), std::string::npos);
             EXPECT_NE(page.find("could not be put on the disk (Input/output error)"),
                       std::string::npos);
         }},
        // The manifest is on the disk; only its folder's flush failed.
        {"manifest_folder_flush_fails", 1, true, false,
         [](const std::string& dir, const ProgramRun&) {
             EXPECT_TRUE(manifest_of(dir).is_object());
             EXPECT_NE(read_file(dir + "/index.html").find("Everything was extracted"),
                       std::string::npos);
         }},
        {"worker_terminated_while_drawing", 1, false, false,
         [](const std::string& dir, const ProgramRun&) {
             const json m = manifest_of(dir);
             ASSERT_TRUE(m.is_object());
             int lost = 0;
             for (const json& set : m["tile_sets"]) {
                 if (set["status"] != "failed") continue;
                 ++lost;
                 EXPECT_EQ(set["message"].get<std::string>().rfind(
                               "Failed: the worker drawing this set ended unexpectedly (killed by "
                               "signal 15)",
                               0),
                           0u)
                     << set["message"];
             }
             EXPECT_EQ(lost, 1);
         }},
        {"console_full", 1, false, true,
         [](const std::string& dir, const ProgramRun&) { same_extracted_files_as_expected(dir); }},
        // No console text landed in an output file.
        {"console_closed", 1, false, true,
         [](const std::string& dir, const ProgramRun&) { same_extracted_files_as_expected(dir); }},
    };
    return cases;
}

class Fault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Fault, EveryFileWholeAndTheLastLineTrue) {
    const FaultCase& c = GetParam();
    const ScenarioRun s = load_scenario(c.scenario);
    if (!s.skip_reason.empty()) GTEST_SKIP() << s.skip_reason;
    const std::string dir = scenario_folder(c.scenario);
    const ProgramRun& run = s.run;

    EXPECT_FALSE(run.timed_out) << "the run did not end in time";
    EXPECT_EQ(run.exit_status, c.exit_status) << run.output;
    EXPECT_TRUE(run.left_running.empty()) << run.left_running.size() << " left running";
    if (!run.output.empty()) expect_last_line_agrees(run);
    const std::string golden = std::string("faults/") + c.scenario;
    if (c.golden_output) expect_golden(golden + ".out", run.output);
    if (c.golden_errors) {
        expect_golden(golden + ".err", run.errors);
    } else {
        EXPECT_EQ(run.errors, "");
    }
    expect_only_whole_files(dir);
    c.check(dir, run);
}

INSTANTIATE_TEST_SUITE_P(Cases, Fault, ::testing::ValuesIn(fault_cases()),
                         [](const auto& row) { return std::string(row.param.scenario); });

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
