/*
 * Runs scenarios on several threads and keeps what each produced as plain files, so that tests can
 * read a run later without repeating it. run_and_record clears the old tree and starts the lanes;
 * a lane takes a scenario under the shared lock, run_one sets it up, runs it and writes its files,
 * and the lane then marks it done, which may release others. load_recorded_run reads the same
 * files back. Records lie beside the run folder, not in it, so a full small disk mounted there
 * leaves room for them.
 */
#include "support/scenario.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "support/small_disk.h"

namespace fs = std::filesystem;

namespace {

std::string record_path(const std::string& runs, const std::string& name, const std::string& part) {
    return runs + "/" + name + "/" + part;
}

void run_one(const std::string& runs, const Scenario& s) {
    const std::string folder = scenario_folder(runs, s.name);
    std::error_code ignored;
    // The parent is made first because the skip reason is written there even when the mount or the
    // setup fails.
    fs::create_directories(runs + "/" + s.name, ignored);
    std::string skip;
    if (!s.disk.empty()) skip = mount_small_disk(folder, s.disk);
    // This has to follow the mount, and does nothing when mount_small_disk has already made the
    // folder.
    fs::create_directories(folder, ignored);
    RunRequest request;
    request.dir = folder;
    // Setup is passed over when the mount was refused, so the mount's reason is the one recorded.
    if (skip.empty()) skip = s.setup(folder, request);
    if (!skip.empty()) {
        write_file(record_path(runs, s.name, "skipped"), skip);
        std::printf("%-38s skipped: %s\n", s.name.c_str(), skip.c_str());
        return;
    }
    // The clock starts after setup, so the printed time covers the program's run alone.
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun run = run_gfxrip(request);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    write_file(record_path(runs, s.name, "stdout"), run.output);
    write_file(record_path(runs, s.name, "stderr"), run.errors);
    std::ostringstream result;
    result << "exit_status " << run.exit_status << "\nsignal " << run.signal << "\nmax_rss_kib "
           << run.max_rss_kib << "\ntimed_out " << run.timed_out << "\nwaited_for_input "
           << run.waited_for_input << "\nleft_running " << run.left_running.size() << "\n";
    // run_and_record counts a scenario as recorded by the presence of this file or of "skipped".
    write_file(record_path(runs, s.name, "result"), result.str());
    std::printf("%-38s exit status %3d  %5.1f s\n", s.name.c_str(), run.exit_status, took.count());
}

}  // namespace

std::string scenario_folder(const std::string& runs, const std::string& name) {
    return runs + "/" + name + "/run";
}

// umount refuses a folder that is no mount point, so every run folder is
// simply asked.
void unmount_recorded_disks(const std::string& runs) {
    // With an error code, a runs folder that does not exist yet gives an empty loop instead of an
    // exception.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(runs, ignored)) {
        unmount_small_disk(scenario_folder(runs, entry.path().filename().string()));
    }
}

int run_and_record(const std::string& runs, const std::vector<Scenario>& scenarios) {
    // Disks go first, as a folder that is still a mount point cannot be removed.
    unmount_recorded_disks(runs);
    std::error_code ignored;
    // A folder an earlier run left unwritable could not be emptied.
    for (const auto& entry : fs::directory_iterator(runs, ignored)) {
        fs::permissions(entry.path() / "run", fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(runs, ignored);
    fs::create_directories(runs);

    // A lane takes the first scenario not yet started whose predecessor has
    // run; the list's order is the order of preference.
    std::mutex lock;
    std::condition_variable changed;
    std::set<std::string> started, done;
    // Hands a lane its next scenario, or null when all have been started. Both sets are keyed by
    // name, so of two entries with one name only the first runs. Each "after" must name a scenario
    // in the list and form no circle, or the lanes wait forever.
    const auto next = [&]() -> const Scenario* {
        std::unique_lock<std::mutex> held(lock);
        for (;;) {
            bool waiting = false;
            for (const Scenario& s : scenarios) {
                if (started.count(s.name) != 0) continue;
                if (!s.after.empty() && done.count(s.after) == 0) {
                    waiting = true;
                    continue;
                }
                // Marked while the lock is held, so two lanes cannot take the same scenario.
                started.insert(s.name);
                return &s;
            }
            if (!waiting) return nullptr;
            // Waiting releases the lock; the scan then restarts from the top, so a released
            // scenario early in the list is preferred.
            changed.wait(held);
        }
    };
    // hardware_concurrency may return 0 when the number is unknown, and one lane is still needed.
    const unsigned lanes = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> workers;
    for (unsigned lane = 0; lane < lanes; ++lane) {
        workers.emplace_back([&] {
            while (const Scenario* s = next()) {
                run_one(runs, *s);
                std::lock_guard<std::mutex> held(lock);
                // A skipped scenario counts as done too, so those that follow it still get their
                // turn.
                done.insert(s->name);
                changed.notify_all();
            }
        });
    }
    for (std::thread& w : workers) w.join();

    int missing = 0;
    for (const Scenario& s : scenarios) {
        if (!fs::exists(record_path(runs, s.name, "result")) &&
            !fs::exists(record_path(runs, s.name, "skipped"))) {
            std::printf("%s: no record\n", s.name.c_str());
            missing++;
        }
    }
    return missing;
}

RecordedRun load_recorded_run(const std::string& runs, const std::string& name) {
    RecordedRun loaded;
    loaded.skip_reason = read_file(record_path(runs, name, "skipped"));
    loaded.run.output = read_file(record_path(runs, name, "stdout"));
    loaded.run.errors = read_file(record_path(runs, name, "stderr"));
    const std::string result = read_file(record_path(runs, name, "result"));
    std::istringstream fields(result);
    std::string key;
    long value = 0;
    // Keys may come in any order, and a key that is absent leaves the default, such as -1 for
    // exit_status.
    while (fields >> key >> value) {
        if (key == "exit_status") loaded.run.exit_status = static_cast<int>(value);
        if (key == "signal") loaded.run.signal = static_cast<int>(value);
        if (key == "max_rss_kib") loaded.run.max_rss_kib = value;
        if (key == "timed_out") loaded.run.timed_out = value != 0;
        if (key == "waited_for_input") loaded.run.waited_for_input = value != 0;
        // Only the number of processes was recorded, so the ids are zeros and just the vector's
        // size has meaning.
        if (key == "left_running") loaded.run.left_running.assign(static_cast<size_t>(value), 0);
    }
    return loaded;
}
