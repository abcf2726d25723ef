#include "support/process_group.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "support/file_bytes.h"

namespace {

// pid (comm) state ppid ...: the fields after comm, which may hold blanks and
// brackets; "" when the process is gone.
std::string stat_fields(const std::string& proc) {
    const std::string stat = read_file(proc + "/stat");
    const size_t comm_end = stat.rfind(')');
    return comm_end == std::string::npos ? "" : stat.substr(comm_end + 1);
}

// Calls found with each process's id, state, parent and process group.
template <typename Found>
void each_process(Found found) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::istringstream fields(stat_fields(entry.path().string()));
        char state = 0;
        long parent = 0, group = 0;
        if (fields >> state >> parent >> group) found(std::stoi(name), state, parent, group);
    }
}

}  // namespace

std::map<pid_t, char> group_states(pid_t group) {
    std::map<pid_t, char> found;
    each_process([&](pid_t pid, char state, long, long in_group) {
        if (in_group == group) found[pid] = state;
    });
    return found;
}

std::vector<pid_t> processes_in_group(pid_t group) {
    std::vector<pid_t> found;
    for (const auto& [pid, state] : group_states(group)) found.push_back(pid);
    return found;
}

bool stop_group(pid_t group) {
    kill(-group, SIGSTOP);
    for (int tries = 0; tries < 1000; ++tries) {
        bool stopped = true;
        for (const auto& [pid, state] : group_states(group))
            stopped &= state == 'T' || state == 'Z';
        if (stopped) return true;
        usleep(2'000);
    }
    return false;
}

bool waiting_for_input(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::istringstream fields(stat_fields(proc));
    char state = 0;
    if (!(fields >> state) || state != 'S') return false;
    // The system call it sleeps in, then its arguments: "0 0x0 ..." is
    // read(0, ...) on x86-64; "running" when it is on a processor.
    std::istringstream call(read_file(proc + "/syscall"));
    long number = -1;
    std::string fd;
    return call >> number >> fd && number == SYS_read && fd == "0x0";
}

pid_t child_of(pid_t parent) {
    pid_t child = 0;
    each_process([&](pid_t pid, char, long of, long) {
        if (of == parent) child = pid;
    });
    return child;
}
