// The processes of a run's process group: the program and its render workers.
#pragma once

#include <sys/types.h>

#include <map>
#include <vector>

// Each process of the group with its state (R, S, T, Z, ...).
std::map<pid_t, char> group_states(pid_t group);

// The processes of the group.
std::vector<pid_t> processes_in_group(pid_t group);

// Stops every process of the group, as Ctrl-Z does, and waits until each has
// stopped, so that none is in the middle of a write. False when one did not.
bool stop_group(pid_t group);
