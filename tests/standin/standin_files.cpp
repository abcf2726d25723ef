#include "standin/standin_files.h"

#include <fstream>
#include <iterator>

const char kStandinImageName[] = "Donkey Kong Country (U) (V1.0) [!].smc";

std::vector<uint8_t> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string standin_path(const std::string& relative) {
    return std::string(GFXRIP_STANDIN_DIR) + "/" + relative;
}

std::string expected_path(const std::string& relative) {
    return standin_path("expected/" + relative);
}
