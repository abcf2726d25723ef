#include "support/process_group.h"

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "support/file_bytes.h"

std::map<pid_t, char> group_states(pid_t group) {
    std::map<pid_t, char> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // pid (comm) state ppid pgrp ...; comm may hold blanks and brackets.
        const std::string stat = read_file(entry.path().string() + "/stat");
        const size_t comm_end = stat.rfind(')');
        if (comm_end == std::string::npos) continue;
        std::istringstream fields(stat.substr(comm_end + 1));
        char state = 0;
        long parent = 0, process_group = 0;
        if (fields >> state >> parent >> process_group && process_group == group) {
            found[std::stoi(name)] = state;
        }
    }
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
