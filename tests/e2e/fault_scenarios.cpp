// The runs where things go wrong: a disk that fills up or has no inode left,
// a job that fails on a second run, inputs that are folders or devices,
// interrupts, a worker killed, a second run into a busy folder, and a console
// that cannot be written. fault_test.cpp says what each must show.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/scenarios.h"
#include "support/file_bytes.h"
#include "support/process_group.h"
#include "support/small_disk.h"

namespace fs = std::filesystem;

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

// On a terminal that takes colours, ENTER typed at the banner.
void on_terminal(RunRequest& r) {
    r.console = Console::Terminal;
    r.env = {"TERM=xterm"};
    r.answer_banner = true;
}

}  // namespace

const std::vector<Scenario>& fault_scenarios() {
    static const std::vector<Scenario> list = {
        {"disk_fills_during_rendering", linked_image, "", "size=2m"},
        {"disk_fills_during_extraction", linked_image, "", "size=256k"},
        // Over the clean run's tree, an image whose every decompression
        // fails: their files and the images drawn from them stay as they were.
        {"unemulated_opcode_on_a_second_run",
         [](const std::string& folder, RunRequest&) {
             fs::copy(clean_run_root(), folder, fs::copy_options::recursive);
             write_file(folder + "/" + kImageName, image_that_fails_every_decompression());
             write_file(note_path(folder, "first-run-inode"),
                        inode_of(folder + "/Resources/Tilesets/Jungles/0585.PNG"));
             return std::string();
         },
         "clean_c"},
        // Folders where the run would write two palettes: the PAL file of one
        // and the swatch of another, the export of which fails after its GIMP
        // palette is written.
        {"folders_in_place_of_palettes",
         [](const std::string& folder, RunRequest&) {
             fs::create_directories(folder + "/PAL Files/Levels/Jungles.PAL");
             fs::create_directories(folder + "/PAL Files/Levels/Mine Carts.PAL");
             fs::create_directories(folder + "/Resources/Palettes/Levels/Caves - Brown.png");
             // And a link to nowhere where a group's folder would go.
             fs::create_directories(folder + "/Resources/Palettes");
             fs::create_symlink("nowhere", folder + "/Resources/Palettes/Service Stops");
             return link_image(folder);
         }},
        {"endless_device_as_a_palette",
         [](const std::string& folder, RunRequest&) {
             fs::create_directories(folder + "/PAL Files/Levels");
             fs::create_symlink("/dev/zero", folder + "/PAL Files/Levels/Mine Carts.PAL");
             return link_image(folder);
         }},
        {"sigint_at_the_banner",
         [](const std::string& folder, RunRequest& r) {
             on_terminal(r);
             r.answer_banner = false;
             r.trigger = {"Press ENTER to begin extracting . . .", SIGINT};
             return link_image(folder);
         }},
        {"sigint_during_extraction",
         [](const std::string& folder, RunRequest& r) {
             on_terminal(r);
             r.trigger = {"Caves:        ", SIGINT};
             return link_image(folder);
         }},
        // On one process the job at the label is the one being drawn.
        {"sigint_during_rendering",
         [](const std::string& folder, RunRequest& r) {
             on_terminal(r);
             r.args = {"-j", "1"};
             r.trigger = {"Caves, Brown . . .", SIGINT};
             return link_image(folder);
         }},
        {"sigterm_during_rendering_into_a_file",
         [](const std::string& folder, RunRequest& r) {
             r.args = {"-j", "1"};
             r.trigger = {"Caves, Brown . . .", SIGTERM};
             return link_image(folder);
         }},
        // Three workers busy on three sets when the terminal's Ctrl-C reaches
        // them all.
        {"sigint_during_rendering_under_workers",
         [](const std::string& folder, RunRequest& r) {
             on_terminal(r);
             r.args = {"-j", "3"};
             r.trigger = {"Caves, Brown . . .", SIGINT};
             return link_image(folder);
         }},
        // SIGTERM to the program alone: it stops its workers itself.
        {"sigterm_during_rendering_under_workers",
         [](const std::string& folder, RunRequest& r) {
             r.args = {"-j", "3"};
             r.trigger = {"Jungles . . .", SIGTERM};
             return link_image(folder);
         }},
        {"sighup_during_extraction",
         [](const std::string& folder, RunRequest& r) {
             r.trigger = {"Caves:        ", SIGHUP};
             return link_image(folder);
         }},
        // kill -9 of a worker while it draws.
        {"worker_killed_while_drawing",
         [](const std::string& folder, RunRequest& r) {
             r.args = {"-j", "2"};
             r.trigger.after = "Jungles . . .";
             r.trigger.act = [](const std::string&, pid_t group) {
                 usleep(100'000);  // well into the first sets
                 std::vector<pid_t> workers = processes_in_group(group);
                 workers.erase(std::remove(workers.begin(), workers.end(), group), workers.end());
                 if (!workers.empty()) kill(workers.front(), SIGKILL);
             };
             return link_image(folder);
         }},
        // A second run into the folder of a first that is stopped halfway
        // (Ctrl-Z, say); the first run's image fails every decompression, so
        // that it is short. What the second did is noted beside the folder.
        {"second_run_while_the_first_is_stopped",
         [](const std::string& folder, RunRequest& r) {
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
        // No inode left for the folder tree.
        {"no_inode_left_for_the_folder_tree", linked_image, "", "size=1m,nr_inodes=8"},
        // A folder in place of one set's first image, under three workers.
        {"unwritable_image_under_workers",
         [](const std::string& folder, RunRequest& r) {
             r.args = {"-j", "3"};
             fs::create_directories(folder + "/Resources/Tilesets/Caves - Purple/0000.PNG");
             return link_image(folder);
         }},
        // Inputs that would hold an open() or a read() for ever, which the
        // README invites users to supply, or the image itself.
        {"named_pipe_at_a_render_input",
         [](const std::string& folder, RunRequest& r) {
             r.args = {"-j", "2"};
             r.seconds = 120;
             fs::create_directories(folder + "/TIS Files");
             mkfifo((folder + "/TIS Files/Water Corals.TIS").c_str(), 0600);
             return link_image(folder);
         }},
        {"named_pipe_as_the_image",
         [](const std::string& folder, RunRequest& r) {
             r.seconds = 60;
             mkfifo((folder + "/" + kImageName).c_str(), 0600);
             return std::string();
         }},
        {"endless_device_as_the_image",
         [](const std::string& folder, RunRequest& r) {
             r.seconds = 60;
             fs::create_symlink("/dev/zero", folder + "/" + kImageName);
             return std::string();
         }},
        // Over the clean run's tree and record, a second run stopped while it
        // draws: the first run's record must not outlive it.
        {"rerun_stopped_during_rendering",
         [](const std::string& folder, RunRequest& r) {
             fs::copy(clean_run_root(), folder, fs::copy_options::recursive);
             r.args = {"-j", "1"};
             r.trigger = {"Caves, Brown . . .", SIGTERM};
             return link_image(folder);
         },
         "clean_c"},
        // A folder where each record file would go: the other says so.
        {"folder_in_place_of_the_manifest",
         [](const std::string& folder, RunRequest&) {
             fs::create_directories(folder + "/manifest.json");
             return link_image(folder);
         }},
        {"folder_in_place_of_the_page",
         [](const std::string& folder, RunRequest&) {
             fs::create_directories(folder + "/index.html");
             return link_image(folder);
         }},
        // Resources on a file system of its own: both are flushed before the
        // manifest is renamed into place.
        {"resources_on_another_file_system",
         [](const std::string& folder, RunRequest& r) {
             const std::string skip = mount_small_disk(folder + "/Resources", "size=48m");
             return skip.empty() ? under_strace(folder, r) : skip;
         },
         "", "size=16m"},
        {"flush_fails",
         [](const std::string& folder, RunRequest& r) {
             return under_strace(folder, r, "-e inject=syncfs:error=EIO");
         }},
        // The second fsync is of the manifest's folder, after its rename.
        {"manifest_folder_flush_fails",
         [](const std::string& folder, RunRequest& r) {
             return under_strace(folder, r, "-e inject=fsync:error=EIO:when=2");
         }},
        // kill of a worker while it draws, as a user or a system would.
        {"worker_terminated_while_drawing",
         [](const std::string& folder, RunRequest& r) {
             r.args = {"-j", "2"};
             r.trigger.after = "Jungles . . .";
             r.trigger.act = [](const std::string&, pid_t group) {
                 usleep(100'000);
                 std::vector<pid_t> workers = processes_in_group(group);
                 workers.erase(std::remove(workers.begin(), workers.end(), group), workers.end());
                 if (!workers.empty()) kill(workers.front(), SIGTERM);
             };
             return link_image(folder);
         }},
        {"console_full",
         [](const std::string& folder, RunRequest& r) {
             r.console = Console::Full;
             return link_image(folder);
         }},
        {"console_closed",
         [](const std::string& folder, RunRequest& r) {
             r.console = Console::Closed;
             return link_image(folder);
         }},
    };
    return list;
}
