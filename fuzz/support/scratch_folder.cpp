#include "support/scratch_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

std::string made;

void remove_scratch_folder() {
    std::error_code ignored;
    std::filesystem::remove_all(made, ignored);
}

}  // namespace

const std::string& scratch_folder() {
    if (made.empty()) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "gfxrip-fuzz-XXXXXX").string();
        if (mkdtemp(tmpl.data()) == nullptr) {
            std::perror("gfxrip fuzz: cannot make a scratch folder");
            std::abort();
        }
        made = tmpl;
        std::atexit(remove_scratch_folder);
    }
    return made;
}
