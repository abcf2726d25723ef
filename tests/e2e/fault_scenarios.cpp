// The runs where things go wrong: a disk that fills up or has no inode left,
// a job that fails on a second run, inputs that are folders or devices,
// interrupts, a worker killed, a second run into a busy folder, and a console
// that cannot be written. fault_test.cpp says what each must show.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/scenarios.h"
#include "support/process_group.h"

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
