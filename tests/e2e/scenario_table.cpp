// The clean runs, in both locales and at every worker count, and the
// images of every kind: each is set up here and run once by the e2e_runs fixture.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "e2e/scenarios.h"

namespace fs = std::filesystem;

namespace {

const std::string kUtf8 = "LC_ALL=C.UTF-8";

std::string image_at(const std::string& folder, const std::string& bytes) {
    write_file(folder + "/" + kImageName, bytes);
    return "";
}

std::string unreadable(const std::string& folder, RunRequest& request) {
    const std::string image = folder + "/" + kImageName;
    write_file(image, standin_image());
    if (geteuid() == 0) {
        // Root reads anything: the run drops to nobody, in a folder nobody
        // may write to, so that a wrongly made tree would show.
        if (nobody_uid() < 0) return "running as root and the system has no user nobody";
        chmod(folder.c_str(), 0777);
        chmod(image.c_str(), 0600);
        request.as_nobody = true;
        return "";
    }
    chmod(image.c_str(), 0);
    if (FILE* f = std::fopen(image.c_str(), "rb")) {
        std::fclose(f);
        return "this user can read a file of mode 000";
    }
    return "";
}

// The image named on the command line by a path that is the same wherever
// the build lies (the banner shows it): a link beside the run's folder.
std::string image_beside(const std::string& folder) {
    const std::string link = fs::path(folder).parent_path().string() + "/" + kImageName;
    fs::create_symlink(standin_image_path(), link);
    return std::string("../") + kImageName;
}

// Another user's folder: the run may read its image there but not write.
std::string not_writable(const std::string& folder, RunRequest& request) {
    write_file(folder + "/" + kImageName, standin_image());
    chmod((folder + "/" + kImageName).c_str(), 0644);
    if (geteuid() == 0) {
        if (nobody_uid() < 0) return "running as root and the system has no user nobody";
        chmod(folder.c_str(), 0755);
        request.as_nobody = true;
        return "";
    }
    chmod(folder.c_str(), 0555);
    if (access(folder.c_str(), W_OK) == 0) return "this user can write into a folder of mode 555";
    return "";
}

using Setup = std::function<std::string(const std::string& folder, RunRequest& request)>;

// A whole run that the tests compare, file by file and line by line, with
// what it should write: run by the build that ships where one is given
// (GFXRIP_SHIPPED_BINARY), in a fraction of the sanitized build's processor
// time. other_build_clean shows the sanitized build writing the same; it
// runs every scenario that stops early or goes wrong.
Setup optimised(Setup setup) {
    return [setup](const std::string& folder, RunRequest& r) {
        if (!std::string(GFXRIP_SHIPPED_BINARY).empty()) r.program = GFXRIP_SHIPPED_BINARY;
        return setup(folder, r);
    };
}

}  // namespace

const std::vector<Scenario>& clean_and_image_scenarios() {
    static const std::vector<Scenario> list = {
        {"clean_c", optimised([](const std::string& folder, RunRequest& r) {
             r.args = {"-o", "out", image_beside(folder)};
             return std::string();
         })},
        // Rendering on one process and on three, beside clean_c on the
        // default (one worker per core).
        {"jobs_1", optimised([](const std::string& folder, RunRequest& r) {
             r.args = {"-j", "1", "-o", "out", image_beside(folder)};
             return std::string();
         })},
        // Three workers, started as nohup starts a run and hung up on while
        // they draw: the signal changes nothing, in the program or in them.
        {"jobs_3", optimised([](const std::string& folder, RunRequest& r) {
             r.args = {"--jobs=3", "-o", "out", image_beside(folder)};
             r.ignored = {SIGHUP};
             r.trigger = {"Jungles . . .", SIGHUP, true};
             return std::string();
         })},
        {"clean_utf8", optimised([](const std::string& folder, RunRequest& r) {
             r.env = {kUtf8};
             write_file(folder + "/GFX Files/Levels/keep.txt", "mine");
             return image_at(folder, standin_image());
         })},
        {"clean_utf8_again", optimised([](const std::string&, RunRequest& r) {
             r.dir = scenario_folder("clean_utf8");
             r.env = {kUtf8};
             return std::string();
         }),
         "clean_utf8"},
        {"headered", optimised([](const std::string& folder, RunRequest&) {
             return image_at(folder, std::string(512, '\x5A') + standin_image());
         })},
        {"unemulated_opcode",
         [](const std::string& folder, RunRequest&) {
             std::string image = image_that_fails_every_decompression();
             reseal_checksum(image);
             return image_at(folder, image);
         }},
        {"missing_image", [](const std::string&, RunRequest&) { return std::string(); }},
        {"folder_image",
         [](const std::string& folder, RunRequest&) {
             fs::create_directories(folder + "/" + kImageName);
             return std::string();
         }},
        {"unreadable_image", unreadable},
        {"empty_image",
         [](const std::string& folder, RunRequest&) { return image_at(folder, ""); }},
        {"three_mib_image",
         [](const std::string& folder, RunRequest&) {
             return image_at(folder, standin_image().substr(0, 3u << 20));
         }},
        {"version_2", optimised([](const std::string& folder, RunRequest&) {
             std::string image = standin_image();
             image[0xFFDB] = 2;
             reseal_checksum(image);
             return image_at(folder, image);
         })},
        // Past the warning the run would go on as version_2's does; a plain
        // file where the tree begins stops it there, at no cost.
        {"checksum_broken",
         [](const std::string& folder, RunRequest&) {
             std::string image = standin_image();
             image[0xFFDE] = static_cast<char>(image[0xFFDE] + 1);
             write_file(folder + "/GFX Files", "in the way");
             return image_at(folder, image);
         }},
        {"noise",
         [](const std::string& folder, RunRequest&) {
             std::mt19937 noise(20261216);
             std::string bytes(4u << 20, '\0');
             for (char& b : bytes) b = static_cast<char>(noise() & 0xFF);
             // A title and version of its own, so that the warning is known.
             bytes.replace(0xFFC0, 21, "NOISE                ");
             bytes[0xFFDB] = 0;
             return image_at(folder, bytes);
         }},
        {"blocked_output",
         [](const std::string& folder, RunRequest&) {
             write_file(folder + "/TIS Files", "in the way");
             return image_at(folder, standin_image());
         }},
        {"not_writable_output", not_writable},
        // This tree's build (sanitized, in scripts/test.sh) beside the one
        // that ships, which ran clean_c: the same files and text.
        {"other_build_clean",
         [](const std::string& folder, RunRequest& r) {
             if (std::string(GFXRIP_SHIPPED_BINARY).empty()) {
                 return std::string("no shipped build given (GFXRIP_SHIPPED_BINARY)");
             }
             r.args = {"-o", "out", image_beside(folder)};
             return std::string();
         }},
    };
    return list;
}
