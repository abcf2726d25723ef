// The runs where things go wrong, one row each: a disk that fills up or has
// no inode left, a job that fails on a second run, inputs that are folders or
// devices, interrupts, a worker killed, a second run into a busy folder, and a
// console that cannot be written. Each row sets its run up, says how it must
// end and what else it must show; fault_test.cpp makes the checks every row
// shares and compares its console text with its golden files.
#include "e2e/fault_cases.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "base/path_text.h"
#include "e2e/run_manifest.h"
#include "support/console_text.h"
#include "support/file_bytes.h"
#include "support/png_file.h"
#include "support/process_group.h"
#include "support/small_disk.h"

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kInterrupted = ": the files written are whole; no partial file is left.";

namespace {

// The image, linked so that it takes no room on a small disk.
std::string link_image(const std::string& folder) {
    fs::create_symlink(standin_image_path(), folder + "/" + kImageName);
    return "";
}

std::string linked_image(const std::string& folder, RunRequest&) {
    return link_image(folder);
}

// Each entry below root with its size and times, to see whether anything
// was touched between two looks.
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

// The program run under strace, which logs the calls that put files on the
// disk and rename them into place beside the folder ("strace.log"), with
// -e options of the scenario's own (a failure injected). LeakSanitizer
// cannot work under a tracer, so leaks are not looked for in this run.
std::string under_strace(const std::string& folder, RunRequest& r,
                         const std::string& options = "") {
    if (std::system("strace -qq -o /dev/null true") != 0) return "strace cannot run here";
    const std::string script = note_path(folder, "under-strace");
    write_file(script,
               "#!/bin/sh\nASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" "
               "exec strace -qq -f -y -o '" +
                   note_path(folder, "strace.log") +
                   "' -e trace=syncfs,fsync,rename,renameat,renameat2 " + options + " '" +
                   GFXRIP_BINARY + "\' \"$@\"\n");
    chmod(script.c_str(), 0755);
    r.program = script;
    return link_image(folder);
}

// Two workers, and the signal to one of them while it draws.
std::function<std::string(const std::string&, RunRequest&)> signal_to_a_worker(int signo) {
    return [signo](const std::string& folder, RunRequest& r) {
        r.args = {"-j", "2"};
        r.trigger.after = "Jungles . . .";
        r.trigger.act = [signo](const std::string&, pid_t group) {
            usleep(100'000);  // well into the first sets
            std::vector<pid_t> workers = processes_in_group(group);
            workers.erase(std::remove(workers.begin(), workers.end(), group), workers.end());
            if (!workers.empty()) kill(workers.front(), signo);
        };
        return link_image(folder);
    };
}

// A run stopped on a terminal leaves it in its own colours: the last
// escape it printed is the reset.
void expect_colour_reset_last(const std::string& output) {
    EXPECT_NE(output.rfind("\x1b[0m"), std::string::npos);
    EXPECT_EQ(output.rfind("\x1b["), output.rfind("\x1b[0m"));
}

// On a terminal that takes colours, ENTER typed at the banner.
void on_terminal(RunRequest& r) {
    r.console = Console::Terminal;
    r.env = {"TERM=xterm"};
    r.answer_banner = true;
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

// A file of each kind a user edits, as a run writes them: extracted files,
// the level and tile sheets and their tilesets, a palette's four forms and
// a map's three.
const char* const kEditedFiles[] = {
    "GFX Files/Levels/Jungles.GFX",
    "PAL Files/Levels/Jungles.PAL",
    "TIS Files/Jungles.TIS",
    "Resources/Sheets/Jungles.png",
    "Resources/Sheets/Jungles.tsx",
    "Resources/Tiles/Levels/Jungles.png",
    "Resources/Palettes/Levels/Jungles.gpl",
    "Resources/Palettes/Levels/Jungles.pal",
    "Resources/Palettes/Levels/Jungles.act",
    "Resources/Palettes/Levels/Jungles.png",
    "Resources/Maps/Jungles.tmx",
    "Resources/Maps/Jungles.png",
};

// The clean run's tree and record, with each of kEditedFiles changed as an
// editor would: one byte in its middle, so that its size stays.
void copy_clean_tree_and_edit(const std::string& folder) {
    fs::copy(clean_run_root(), folder, fs::copy_options::recursive);
    for (const char* file : kEditedFiles) {
        std::string bytes = read_file(folder + "/" + file);
        bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
        write_file(folder + "/" + file, bytes);
    }
}

// The folder as it stood before the run (noted as "tree-before").
void tree_unchanged(const std::string& dir, const ProgramRun&) {
    EXPECT_EQ(tree_state(dir), note(dir, "tree-before")) << "the run changed the folder";
}

// Each of kEditedFiles as the clean run wrote it.
void edited_files_replaced(const std::string& dir) {
    for (const char* file : kEditedFiles) {
        EXPECT_TRUE(read_file(dir + "/" + file) == read_file(clean_run_root() + "/" + file))
            << file;
    }
}

}  // namespace

const std::vector<FaultCase>& fault_cases() {
    static const std::vector<FaultCase> cases = {
        {{"disk_fills_during_rendering", linked_image, "", "size=2m"},
         1,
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
        {{"disk_fills_during_extraction", linked_image, "", "size=256k"},
         1,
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
        // Over the clean run's tree, an image whose every decompression
        // fails: their files and the images drawn from them stay as they were.
        {{"unemulated_opcode_on_a_second_run", [](const std::string& folder, RunRequest&) {
             fs::copy(clean_run_root(), folder, fs::copy_options::recursive);
             write_file(folder + "/" + kImageName, image_that_fails_every_decompression());
             write_file(note_path(folder, "first-run-inode"),
                        inode_of(folder + "/Resources/Tilesets/Jungles/0585.PNG"));
             return std::string();
         },
         "clean_c"},
         1,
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
             // stays, but is not shown as this run's; its CRC-32 is kept, so
             // that a later run still finds an edit of it.
             EXPECT_TRUE(fs::exists(dir + "/Resources/Tiles/Levels/Jungles.png"));
             json record = manifest_of(dir);
             const json kept = record["file_crc32s"]["Resources/Tiles/Levels/Jungles.png"];
             EXPECT_EQ(kept, manifest_of(clean_run_root())["file_crc32s"]
                                        ["Resources/Tiles/Levels/Jungles.png"]);
             EXPECT_TRUE(kept.is_string());
             record.erase("file_crc32s");
             const std::string page = read_file(dir + "/index.html");
             EXPECT_EQ(record.dump().find("Tiles/Levels/Jungles"), std::string::npos);
             EXPECT_EQ(page.find("Tiles/Levels/Jungles"), std::string::npos);
             EXPECT_NE(page.find("Tiles/Levels/Ship%20Deck.png"), std::string::npos);
         }},
        // Folders where the run would write two palettes: the PAL file of one
        // and the swatch of another, the export of which fails after its GIMP
        // palette is written; and one where a map would go, made by a worker
        // after its tileset image and tileset.
        {{"folders_in_place_of_palettes_and_a_map", [](const std::string& folder, RunRequest&) {
             fs::create_directories(folder + "/Resources/Maps/Caves - Purple.tmx");
             fs::create_directories(folder + "/PAL Files/Levels/Jungles.PAL");
             fs::create_directories(folder + "/PAL Files/Levels/Mine Carts.PAL");
             fs::create_directories(folder + "/Resources/Palettes/Levels/Caves - Brown.png");
             // And a link to nowhere where a group's folder would go.
             fs::create_directories(folder + "/Resources/Palettes");
             fs::create_symlink("nowhere", folder + "/Resources/Palettes/Service Stops");
             return link_image(folder);
         }},
         1,
         [](const std::string& dir, const ProgramRun&) {
             EXPECT_TRUE(fs::is_directory(dir + "/PAL Files/Levels/Jungles.PAL"));
             EXPECT_TRUE(fs::is_directory(dir + "/Resources/Maps/Caves - Purple.tmx"));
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
             // The map alone fails, naming the two files of it on the disk;
             // its palette variants' maps are written.
             std::map<std::string, json> maps;
             for (const json& map : m["tile_maps"]) maps[map["name"].get<std::string>()] = map;
             EXPECT_EQ(maps.size(), 15u);
             EXPECT_EQ(maps["Caves - Purple"],
                       json::parse(R"({"name": "Caves - Purple",
                           "tis": "TIS Files/Caves.TIS", "gfx": "GFX Files/Levels/Caves.GFX",
                           "pal": "PAL Files/Levels/Caves - Purple.PAL",
                           "png": "Resources/Maps/Caves - Purple.png",
                           "tsx": "Resources/Maps/Caves - Purple.tsx", "status": "failed",
                           "message": "Failed: \"Resources/Maps/Caves - Purple.tmx\" could not be written (Is a directory)."})"));
             EXPECT_EQ(maps["Caves - Green"]["status"], "ok");
             EXPECT_EQ(read_file(dir + "/Resources/Maps/Caves - Green.tmx").size(),
                       read_file(dir + "/Resources/Maps/Caves - Brown.tmx").size());
             EXPECT_EQ(m["summary"]["jobs_failed"], 7);
             EXPECT_EQ(m["palettes"][38]["message"],
                       "Failed: the folder \"Resources/Palettes/Service Stops\" could not be made "
                       "(a symbolic link by that name is in the way), so \"Resources/Palettes/"
                       "Service Stops/Candy's Save Point.gpl\" was not written.");
             EXPECT_EQ(m["summary"]["files_written"], regular_files(dir));
             const std::string page = read_file(dir + "/index.html");
             EXPECT_NE(page.find("<b>Palette export Caves - Brown</b> (PAL Files/Levels/Caves - "
                                 "Brown.PAL): <span "
                                 "class=\"message\">Failed: &quot;Resources/Palettes/Levels/"
                                 "Caves - Brown.png&quot; could not be written (Is a "
                                 "directory).</span>"),
                       std::string::npos);
         }},
        // The device is never read: the set drawn from it fails at once.
        {{"endless_device_as_a_palette", [](const std::string& folder, RunRequest&) {
             fs::create_directories(folder + "/PAL Files/Levels");
             fs::create_symlink("/dev/zero", folder + "/PAL Files/Levels/Mine Carts.PAL");
             return link_image(folder);
         }},
         1,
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
        {{"sigint_at_the_banner", [](const std::string& folder, RunRequest& r) {
             on_terminal(r);
             r.answer_banner = false;
             r.trigger = {"Press ENTER to begin extracting . . .", SIGINT};
             return link_image(folder);
         }},
         130,
         [](const std::string& dir, const ProgramRun& run) {
             EXPECT_TRUE(
                 ends_with(run.output, "\x1b[0m\r\nInterrupted by SIGINT" + kInterrupted + "\r\n"))
                 << run.output;
             EXPECT_EQ(file_names_below(dir).size(), 1u) << "only the image";
         }},
        {{"sigint_during_extraction", [](const std::string& folder, RunRequest& r) {
             on_terminal(r);
             r.trigger = {"Caves:        ", SIGINT};
             return link_image(folder);
         }},
         130,
         [](const std::string& dir, const ProgramRun& run) {
             expect_colour_reset_last(run.output);
             EXPECT_EQ(run.output.find("Generating"), std::string::npos);
             const std::string jungles = "/GFX Files/Levels/Jungles.GFX";
             EXPECT_TRUE(read_file(dir + jungles) ==
                         read_file(standin_expected_folder() + jungles));
         }},
        // On one process the job at the label is the one being drawn.
        {{"sigint_during_rendering", [](const std::string& folder, RunRequest& r) {
             on_terminal(r);
             r.args = {"-j", "1"};
             r.trigger = {"Caves, Brown . . .", SIGINT};
             return link_image(folder);
         }},
         130,
         [](const std::string& dir, const ProgramRun& run) {
             expect_colour_reset_last(run.output);
             EXPECT_EQ(file_names_below(dir + "/Resources/Tilesets/Jungles").size(), 586u);
             EXPECT_LT(file_names_below(dir + "/Resources/Tilesets/Caves - Brown").size(), 436u);
         }},
        {{"sigterm_during_rendering_into_a_file", [](const std::string& folder, RunRequest& r) {
             r.args = {"-j", "1"};
             r.trigger = {"Caves, Brown . . .", SIGTERM};
             return link_image(folder);
         }},
         143,
         [](const std::string&, const ProgramRun& run) {
             EXPECT_TRUE(ends_with(
                 run.output, "Caves, Brown . . .\nInterrupted by SIGTERM" + kInterrupted + "\n"))
                 << run.output.substr(run.output.size() - std::min<size_t>(run.output.size(), 300));
             EXPECT_EQ(run.output.find('\x1b'), std::string::npos);
         }},
        // Three workers busy on three sets when the terminal's Ctrl-C reaches
        // them all.
        {{"sigint_during_rendering_under_workers", [](const std::string& folder, RunRequest& r) {
             on_terminal(r);
             r.args = {"-j", "3"};
             r.trigger = {"Caves, Brown . . .", SIGINT};
             return link_image(folder);
         }},
         130,
         [](const std::string& dir, const ProgramRun& run) {
             expect_colour_reset_last(run.output);
             EXPECT_EQ(file_names_below(dir + "/Resources/Tilesets/Jungles").size(), 586u);
         }},
        // SIGTERM to the program alone: it stops its workers itself.
        {{"sigterm_during_rendering_under_workers", [](const std::string& folder, RunRequest& r) {
             r.args = {"-j", "3"};
             r.trigger = {"Jungles . . .", SIGTERM};
             return link_image(folder);
         }},
         143,
         [](const std::string&, const ProgramRun& run) {
             EXPECT_NE(run.output.find(std::string(80, '_') + "\nJungles . . ."), std::string::npos)
                 << run.output;
             EXPECT_EQ(run.output.find("Boss Lairs . . ."), std::string::npos)
                 << "the run went on after the signal";
         }},
        {{"sighup_during_extraction", [](const std::string& folder, RunRequest& r) {
             r.trigger = {"Caves:        ", SIGHUP};
             return link_image(folder);
         }},
         129,
         [](const std::string& dir, const ProgramRun& run) {
             EXPECT_EQ(run.output.find("Generating"), std::string::npos);
             const std::string jungles = "/GFX Files/Levels/Jungles.GFX";
             EXPECT_TRUE(read_file(dir + jungles) ==
                         read_file(standin_expected_folder() + jungles));
         }},
        // kill -9 of a worker while it draws.
        // The killed worker's set is recorded as the disk holds it, failed with
        // the way the worker ended and the images it wrote, and every count
        // takes them in.
        {{"worker_killed_while_drawing", signal_to_a_worker(SIGKILL)},
         1,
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
        // kill -9 of the worker drawing Ship Deck as it puts its map's
        // tileset in place, after the map's tileset image: the set fails as
        // a killed worker's does, and its map is recorded as the disk holds
        // it, with no temporary file left.
        {{"worker_killed_while_writing_a_map", [](const std::string& folder, RunRequest& r) {
             return under_strace(folder, r,
                                 "-P 'Resources/Maps/Ship Deck.tsx.part' "
                                 "-e inject=rename:signal=KILL");
         }},
         1,
         [](const std::string& dir, const ProgramRun& run) {
             const json m = manifest_of(dir);
             ASSERT_TRUE(m.is_object());
             json ship_deck;
             for (const json& map : m["tile_maps"]) {
                 if (map["name"] == "Ship Deck") ship_deck = map;
             }
             const std::string line =
                 "Failed: the map \"Resources/Maps/Ship Deck.tmx\" was not written whole, as "
                 "the worker drawing its set ended.";
             json want = json::parse(R"({"name": "Ship Deck",
                 "tis": "TIS Files/Ship Deck.TIS", "gfx": "GFX Files/Levels/Ship Deck.GFX",
                 "pal": "PAL Files/Levels/Ship Deck.PAL", "png": "Resources/Maps/Ship Deck.png",
                 "status": "failed"})");
             want["message"] = line;
             EXPECT_EQ(ship_deck, want);
             EXPECT_TRUE(fs::exists(dir + "/Resources/Maps/Ship Deck.png"));
             EXPECT_FALSE(fs::exists(dir + "/Resources/Maps/Ship Deck.tsx"));
             EXPECT_NE(joined_rows(run.output).find(line), std::string::npos) << run.output;
             EXPECT_NE(joined_rows(run.output)
                           .find("Ship Deck . . .\n  Failed: the worker drawing this set ended "
                                 "unexpectedly (killed by signal 9); the 125 images it wrote "
                                 "are whole.\n"),
                       std::string::npos)
                 << run.output;
             EXPECT_EQ(m["summary"]["files_written"], regular_files(dir));
             EXPECT_EQ(m["summary"]["jobs_failed"], 2);
         }},
        // A second run into the folder of a first that is stopped halfway
        // (Ctrl-Z, say); the first run's image fails every decompression, so
        // that it is short. What the second did is noted beside the folder.
        // The second run ends at once and touches nothing; the first, once it
        // goes on, ends as it would have.
        {{"second_run_while_the_first_is_stopped", [](const std::string& folder, RunRequest& r) {
             write_file(folder + "/" + kImageName, image_that_fails_every_decompression());
             r.trigger.after = "Decompressing and extracting graphics";
             r.trigger.act = [](const std::string& dir, pid_t group) {
                 const bool stopped = stop_group(group);
                 const std::string before = tree_state(dir);
                 RunRequest second;
                 second.dir = dir;
                 second.seconds = 60;
                 const ProgramRun run = run_gfxrip(second);
                 const bool touched = tree_state(dir) != before;
                 kill(-group, SIGCONT);
                 write_file(note_path(dir, "second-run"),
                            std::string(stopped ? "stopped\n" : "not stopped\n") +
                                std::to_string(run.exit_status) + "\n" +
                                (touched ? "touched\n" : "untouched\n") + run.output + run.errors);
             };
             return std::string();
         }},
         1,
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
        // No inode left for the folder tree.
        // The run stops at the first folder it cannot make, before any job,
        // saying which and why.
        {{"no_inode_left_for_the_folder_tree", linked_image, "", "size=1m,nr_inodes=8"},
         1,
         [](const std::string& dir, const ProgramRun&) {
             EXPECT_FALSE(fs::exists(dir + "/GFX Files/Levels/Jungles.GFX"));
         }},
        // A folder in place of one set's first image, under three workers.
        // The console text and the status of a run on one process (the
        // golden file), and every other set drawn whole.
        {{"unwritable_image_under_workers", [](const std::string& folder, RunRequest& r) {
             r.args = {"-j", "3"};
             fs::create_directories(folder + "/Resources/Tilesets/Caves - Purple/0000.PNG");
             return link_image(folder);
         }},
         1,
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
        // Inputs that would hold an open() or a read() for ever, which the
        // README invites users to supply, or the image itself.
        // Ended in bounded time (the fixture's deadline), each set drawn
        // from the pipe failed with what it is.
        {{"named_pipe_at_a_render_input", [](const std::string& folder, RunRequest& r) {
             r.args = {"-j", "2"};
             r.seconds = 120;
             fs::create_directories(folder + "/TIS Files");
             mkfifo((folder + "/TIS Files/Water Corals.TIS").c_str(), 0600);
             return link_image(folder);
         }},
         1,
         [](const std::string& dir, const ProgramRun&) {
             const json m = manifest_of(dir);
             ASSERT_TRUE(m.is_object());
             int failed = 0;
             for (const json& set : m["tile_sets"]) {
                 if (set["status"] != "failed") continue;
                 ++failed;
                 EXPECT_EQ(set["message"],
                           "Failed: \"TIS Files/Water Corals.TIS\" could not be read (it is a named "
                           "pipe, not a file), no images written.");
             }
             EXPECT_EQ(failed, 4);
         }},
        {{"named_pipe_as_the_image", [](const std::string& folder, RunRequest& r) {
             r.seconds = 60;
             mkfifo((folder + "/" + kImageName).c_str(), 0600);
             return std::string();
         }},
         1,
         [](const std::string&, const ProgramRun&) {}},
        {{"endless_device_as_the_image", [](const std::string& folder, RunRequest& r) {
             r.seconds = 60;
             fs::create_symlink("/dev/zero", folder + "/" + kImageName);
             return std::string();
         }},
         1,
         [](const std::string&, const ProgramRun&) {}},
        // Over the clean run's tree, with a file of each kind edited since:
        // the run stops before it writes anything, names the first five and
        // counts the rest.
        {{"rerun_over_edits", [](const std::string& folder, RunRequest&) {
             copy_clean_tree_and_edit(folder);
             link_image(folder);
             write_file(note_path(folder, "tree-before"), tree_state(folder));
             return std::string();
         },
         "clean_c"},
         1,
         tree_unchanged},
        // The same, and the record gone too: no file can be told unchanged.
        {{"rerun_without_a_record", [](const std::string& folder, RunRequest&) {
             copy_clean_tree_and_edit(folder);
             fs::remove(folder + "/manifest.json");
             link_image(folder);
             write_file(note_path(folder, "tree-before"), tree_state(folder));
             return std::string();
         },
         "clean_c"},
         1,
         tree_unchanged},
        // The edits moved out of the folder: the run goes on and writes the
        // files again, the moved ones untouched.
        {{"rerun_after_edits_moved_away", [](const std::string& folder, RunRequest&) {
             copy_clean_tree_and_edit(folder);
             for (const char* file : kEditedFiles) {
                 const std::string moved = note_path(folder, "moved/") + file;
                 fs::create_directories(fs::path(moved).parent_path());
                 fs::rename(folder + "/" + file, moved);
             }
             return link_image(folder);
         },
         "clean_c"},
         0,
         [](const std::string& dir, const ProgramRun&) {
             edited_files_replaced(dir);
             for (const char* file : kEditedFiles) {
                 EXPECT_FALSE(read_file(note_path(dir, "moved/") + file) ==
                              read_file(clean_run_root() + "/" + file))
                     << file;
             }
         }},
        // Told to, the run replaces the edits.
        {{"rerun_overwriting_edits", [](const std::string& folder, RunRequest& r) {
             copy_clean_tree_and_edit(folder);
             r.args = {"--overwrite-edits"};
             return link_image(folder);
         },
         "clean_c"},
         0,
         [](const std::string& dir, const ProgramRun&) { edited_files_replaced(dir); }},
        // Over the clean run's tree and record, a second run stopped while it
        // draws: the first run's record must not outlive it.
        // The first run's record went before the first file was replaced.
        {{"rerun_stopped_during_rendering", [](const std::string& folder, RunRequest& r) {
             fs::copy(clean_run_root(), folder, fs::copy_options::recursive);
             r.args = {"-j", "1"};
             r.trigger = {"Caves, Brown . . .", SIGTERM};
             return link_image(folder);
         },
         "clean_c"},
         143,
         [](const std::string& dir, const ProgramRun& run) {
             EXPECT_NE(run.output.find("Caves, Brown . . ."), std::string::npos);
             EXPECT_FALSE(fs::exists(dir + "/manifest.json"));
             EXPECT_FALSE(fs::exists(dir + "/index.html"));
             EXPECT_TRUE(fs::exists(dir + "/Resources/Tilesets/Jungles/0585.PNG"));
         }},
        // A folder where each record file would go: the other says so.
        // Without its manifest the page claims nothing and links nothing.
        {{"folder_in_place_of_the_manifest", [](const std::string& folder, RunRequest&) {
             fs::create_directories(folder + "/manifest.json");
             return link_image(folder);
         }},
         1,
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
        {{"folder_in_place_of_the_page", [](const std::string& folder, RunRequest&) {
             fs::create_directories(folder + "/index.html");
             return link_image(folder);
         }},
         1,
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
        // Resources on a file system of its own: both are flushed before the
        // manifest is renamed into place.
        // Both file systems flushed, each once, before the manifest is
        // renamed into place.
        {{"resources_on_another_file_system", [](const std::string& folder, RunRequest& r) {
             const std::string skip = mount_small_disk(folder + "/Resources", "size=48m");
             return skip.empty() ? under_strace(folder, r) : skip;
         },
         "", "size=16m"},
         0,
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
        {{"flush_fails", [](const std::string& folder, RunRequest& r) {
             return under_strace(folder, r, "-e inject=syncfs:error=EIO");
         }},
         1,
         [](const std::string& dir, const ProgramRun&) {
             EXPECT_FALSE(fs::exists(dir + "/manifest.json"));
             const std::string page = read_file(dir + "/index.html");
             EXPECT_EQ(page.find("Everything was extracted"), std::string::npos);
             EXPECT_NE(page.find("could not be put on the disk (Input/output error)"),
                       std::string::npos);
         }},
        // The second fsync is of the manifest's folder, after its rename.
        // The manifest is on the disk; only its folder's flush failed.
        {{"manifest_folder_flush_fails", [](const std::string& folder, RunRequest& r) {
             return under_strace(folder, r, "-e inject=fsync:error=EIO:when=2");
         }},
         1,
         [](const std::string& dir, const ProgramRun&) {
             EXPECT_TRUE(manifest_of(dir).is_object());
             EXPECT_NE(read_file(dir + "/index.html").find("Everything was extracted"),
                       std::string::npos);
         }},
        // kill of a worker while it draws, as a user or a system would.
        {{"worker_terminated_while_drawing", signal_to_a_worker(SIGTERM)},
         1,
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
        {{"console_full", [](const std::string& folder, RunRequest& r) {
             r.console = Console::Full;
             return link_image(folder);
         }},
         1,
         [](const std::string& dir, const ProgramRun&) { same_extracted_files_as_expected(dir); }},
        // No console text landed in an output file.
        {{"console_closed", [](const std::string& folder, RunRequest& r) {
             r.console = Console::Closed;
             return link_image(folder);
         }},
         1,
         [](const std::string& dir, const ProgramRun&) { same_extracted_files_as_expected(dir); }},
    };
    return cases;
}

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.scenario.name;
}

const std::vector<Scenario>& fault_scenarios() {
    static const std::vector<Scenario> scenarios = [] {
        std::vector<Scenario> all;
        for (const FaultCase& c : fault_cases()) all.push_back(c.scenario);
        return all;
    }();
    return scenarios;
}
