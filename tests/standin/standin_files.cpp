#include "standin_files.h"

std::string standin_path(const std::string& relative) {
    return std::string(GFXRIP_STANDIN_DIR) + "/" + relative;
}

std::string expected_path(const std::string& relative) {
    return standin_path("expected/" + relative);
}
