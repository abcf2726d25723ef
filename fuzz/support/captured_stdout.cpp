#include "support/captured_stdout.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {
int memory_fd = -1;

[[noreturn]] void fail(const char* what) {
    std::perror(what);
    std::abort();
}
}  // namespace

void capture_stdout() {
    if (memory_fd >= 0) return;
    std::fflush(stdout);
    memory_fd = memfd_create("gfxrip-fuzz-stdout", 0);
    if (memory_fd < 0) fail("gfxrip fuzz: memfd_create");
    if (dup2(memory_fd, STDOUT_FILENO) < 0) fail("gfxrip fuzz: dup2");
}

std::string take_stdout() {
    std::fflush(stdout);
    const off_t size = lseek(memory_fd, 0, SEEK_END);
    if (size < 0) fail("gfxrip fuzz: lseek");
    std::string text(static_cast<size_t>(size), '\0');
    if (size > 0 && pread(memory_fd, text.data(), text.size(), 0) != size)
        fail("gfxrip fuzz: pread");
    // Standard output shares the offset, so the next print starts at 0 again.
    if (ftruncate(memory_fd, 0) != 0 || lseek(memory_fd, 0, SEEK_SET) != 0) {
        fail("gfxrip fuzz: rewinding standard output");
    }
    return text;
}
