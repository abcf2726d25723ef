#include "app/folder_tree.h"

#include <cstring>

#include "app/output_folders.h"
#include "base/folders.h"
#include "base/printable_text.h"

std::string create_output_folders() {
    for (const char* folder : kOutputFolders) {
        std::string failed;
        if (const int error = make_folder_with_parents(folder, &failed)) {
            return "Cannot make the folder \"" + printable(failed) + "\": " + std::strerror(error);
        }
    }
    return "";
}
