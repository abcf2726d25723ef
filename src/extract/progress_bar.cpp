#include "extract/progress_bar.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>

int32_t progress_bars = 0;

namespace {

bool stdout_is_terminal() {
    static const bool terminal = isatty(STDOUT_FILENO) == 1;
    return terminal;
}

}  // namespace

const char* progress_block_text() {
    static const char* block = [] {
        std::setlocale(LC_CTYPE, "");
        return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 ? "\xE2\x96\x88" : "#";
    }();
    return block;
}

void progress_start(const char* gfx_name) {
    number_of_bytes_writen = 0;
    progress_bars = 0;
    std::fputs(gfx_name, stdout);
    std::fputs("  ", stdout);
}

void progress_print_block() {
    std::fputs(progress_block_text(), stdout);
    // A terminal only sees a growing bar if each block is pushed out; into a
    // pipe or file the blocks can wait for the buffer.
    if (stdout_is_terminal()) std::fflush(stdout);
}

int32_t progress_end() {
    if (progress_bars < kBarBlocks) std::fputs("\n", stdout);
    return progress_bars;
}
