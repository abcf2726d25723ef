// e2e_runs: runs gfxrip once per scenario and records what it printed and
// its exit status beside the folder it ran in. The tests of this folder read
// those records, so a suite costs one run per scenario, not one per test.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "e2e/scenarios.h"

namespace fs = std::filesystem;

namespace {

const std::string kC = "LC_ALL=C";
const std::string kUtf8 = "LC_ALL=C.UTF-8";

// Sets up the scenario's folder and says how to run it; returns a reason
// when the scenario cannot be set up here.
using Setup = std::function<std::string(const std::string& folder, RunRequest& request)>;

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
    fs::create_symlink(std::string(GFXRIP_STANDIN_DIR) + "/" + kImageName, link);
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

const std::vector<std::pair<std::string, Setup>>& setups() {
    static const std::vector<std::pair<std::string, Setup>> list = {
        {"clean_c",
         [](const std::string& folder, RunRequest& r) {
             r.args = {"-o", "out", image_beside(folder)};
             return std::string();
         }},
        // Rendering on one process and on three, beside clean_c on the
        // default (one worker per core).
        {"jobs_1",
         [](const std::string& folder, RunRequest& r) {
             r.args = {"-j", "1", "-o", "out", image_beside(folder)};
             return std::string();
         }},
        {"jobs_3",
         [](const std::string& folder, RunRequest& r) {
             r.args = {"--jobs=3", "-o", "out", image_beside(folder)};
             return std::string();
         }},
        {"clean_utf8",
         [](const std::string& folder, RunRequest& r) {
             r.env = {kUtf8};
             write_file(folder + "/GFX Files/Levels/keep.txt", "mine");
             return image_at(folder, standin_image());
         }},
        {"clean_utf8_again",
         [](const std::string&, RunRequest& r) {
             r.dir = scenario_folder("clean_utf8");
             r.env = {kUtf8};
             return std::string();
         }},
        {"headered",
         [](const std::string& folder, RunRequest&) {
             return image_at(folder, std::string(512, '\x5A') + standin_image());
         }},
        {"unemulated_opcode",
         [](const std::string& folder, RunRequest&) {
             std::string image = standin_image();
             image[0x38970E] = '\x18';  // CLC where the routine's main loop begins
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
        {"version_2",
         [](const std::string& folder, RunRequest&) {
             std::string image = standin_image();
             image[0xFFDB] = 2;
             reseal_checksum(image);
             return image_at(folder, image);
         }},
        {"checksum_broken",
         [](const std::string& folder, RunRequest&) {
             std::string image = standin_image();
             image[0xFFDE] = static_cast<char>(image[0xFFDE] + 1);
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
    };
    return list;
}

void run_one(const std::string& name, const Setup& setup) {
    const std::string folder = scenario_folder(name);
    // A folder left unwritable by its scenario's last run could not be emptied.
    if (fs::exists(folder)) chmod(folder.c_str(), 0755);
    fs::remove_all(fs::path(folder).parent_path());
    fs::create_directories(folder);
    RunRequest request;
    request.dir = folder;
    request.env = {kC};
    const std::string skip = setup(folder, request);
    if (!skip.empty()) {
        write_file(scenario_record(name, "skipped"), skip);
        std::printf("%-18s skipped: %s\n", name.c_str(), skip.c_str());
        return;
    }
    const ProgramRun run = run_gfxrip(request);
    write_file(scenario_record(name, "stdout"), run.output);
    write_file(scenario_record(name, "stderr"), run.errors);
    write_file(scenario_record(name, "status"), std::to_string(run.exit_status));
    std::printf("%-18s exit status %d\n", name.c_str(), run.exit_status);
}

}  // namespace

int main() {
    // Two lanes side by side; the second run in a folder follows the first
    // in its lane.
    std::vector<std::vector<size_t>> lanes(2);
    for (size_t i = 0; i < setups().size(); i++) {
        const std::string& name = setups()[i].first;
        const bool second_lane = name.rfind("clean_utf8", 0) == 0 || i % 2 == 1;
        lanes[second_lane ? 1 : 0].push_back(i);
    }
    std::vector<std::thread> workers;
    for (const auto& lane : lanes) {
        workers.emplace_back([&lane] {
            for (size_t i : lane) run_one(setups()[i].first, setups()[i].second);
        });
    }
    for (std::thread& w : workers) w.join();

    int missing = 0;
    for (const auto& [name, setup] : setups()) {
        if (!fs::exists(scenario_record(name, "status")) &&
            !fs::exists(scenario_record(name, "skipped"))) {
            std::printf("%s: no record\n", name.c_str());
            missing++;
        }
    }
    return missing == 0 ? 0 : 1;
}
