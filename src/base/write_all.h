// Writing all of a buffer to a descriptor, through short writes and
// interrupted calls.
#pragma once

#include <cstddef>

// Returns 0 once every byte is written, or the errno of the write that
// failed. Async-signal-safe: only write() and errno.
int write_all(int fd, const void* data, size_t size);

// As write_all, to a socket whose reader may be gone: that is EPIPE here,
// never a SIGPIPE, whatever the process does with that signal (a worker
// pool runs in tests that leave it as it is).
int send_all(int socket, const void* data, size_t size);
