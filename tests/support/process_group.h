// The processes of a run's process group: the program and its render workers;
// and whether a process sits waiting for its input.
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

// The process sleeps in a read of its standard input: a wait for ENTER that
// nothing more will come to unless the test types it. False when the kernel
// will not say (no such process, no right to look).
bool waiting_for_input(pid_t pid);

// The child of parent, the program a shell started; 0 when it has none.
pid_t child_of(pid_t parent);
