/*
 * Reads, lists, compares and rewrites golden files, with each name resolved by golden_path against
 * a directory fixed at build time. The environment is checked on every comparison, and a rewrite
 * returns before anything is compared, so it cannot report a mismatch.
 */
#include "e2e/golden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "e2e/transcript_lines.h"
#include "support/file_bytes.h"

namespace {

std::string golden_path(const std::string& file) {
    return std::string(GFXRIP_GOLDEN_DIR) + "/" + file;
}

// Just the exact value "1" switches to rewriting; unset, empty or "true" still compares.
bool updating() {
    const char* update = std::getenv("GFXRIP_UPDATE_GOLDEN");
    return update != nullptr && std::string(update) == "1";
}

}  // namespace

std::string golden_text(const std::string& file) {
    return read_file(golden_path(file));
}

bool golden_exists(const std::string& file) {
    return std::filesystem::is_regular_file(golden_path(file));
}

std::vector<std::string> golden_files(const std::string& folder) {
    std::vector<std::string> names;
    // With an error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(golden_path(folder), error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void expect_golden(const std::string& file, const std::string& actual) {
    if (updating()) {
        write_file(golden_path(file), actual);
        std::printf("rewrote %s\n", golden_path(file).c_str());
        return;
    }
    const std::string expected = golden_text(file);
    // An empty golden file fails even when actual is empty too. The assertion leaves only this
    // function; the calling test runs on.
    ASSERT_FALSE(expected.empty()) << golden_path(file) << " is missing or empty";
    if (actual == expected) return;
    const std::vector<std::string> want = lines_of(expected), got = lines_of(actual);
    size_t line = 0;
    while (line < want.size() && line < got.size() && want[line] == got[line]) line++;
    ADD_FAILURE() << file << " differs from the run, first at line " << line + 1 << ":\n"
                  << "  golden: " << (line < want.size() ? want[line] : "(end)") << "\n"
                  << "  run:    " << (line < got.size() ? got[line] : "(end)") << "\n"
                  << "(GFXRIP_UPDATE_GOLDEN=1 rewrites the golden files; see "
                     "tests/e2e/update_golden.sh)";
}
