// make_standin <routine.bin> <out_dir> [--image-only]
//
// Writes the stand-in cartridge image into out_dir and, unless --image-only,
// every file a run of gfxrip must produce from it under out_dir/expected/.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "catalogue.h"
#include "standin.h"

namespace fs = std::filesystem;

namespace {

bool read_file(const fs::path& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Returns false and prints the path if the file could not be opened, written or closed. An error
// from create_directories is not reported by itself, because opening the file then fails and is
// caught below.
bool write_file(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing before the test flushes the buffer, so a write that only fails at that point, as on
    // a full disk, is still noticed.
    out.close();
    if (!out) std::fprintf(stderr, "make_standin: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> paths;
    bool image_only = false;
    for (int i = 1; i < argc; i++) {
        // The flag may stand anywhere. Any other argument counts as a path, even one that begins
        // with dashes.
        std::string arg = argv[i];
        if (arg == "--image-only")
            image_only = true;
        else
            paths.push_back(arg);
    }
    if (paths.size() != 2) {
        std::fprintf(stderr, "usage: make_standin <routine.bin> <out_dir> [--image-only]\n");
        return 2;
    }

    std::vector<uint8_t> routine;
    // An empty routine is refused like an unreadable one.
    if (!read_file(paths[0], routine) || routine.empty()) {
        std::fprintf(stderr, "make_standin: cannot read the routine %s\n", paths[0].c_str());
        return 1;
    }
    Standin standin;
    std::string problem = build_standin(routine, standin);
    if (!problem.empty()) {
        std::fprintf(stderr, "make_standin: %s\n", problem.c_str());
        return 1;
    }

    fs::path out_dir = paths[1];
    // Nothing is written until build_standin has succeeded. The first failed write ends the run
    // with 1, and files written before it stay in place.
    if (!write_file(out_dir / standin::kImageName, standin.image)) return 1;
    if (!image_only)
        for (const ExpectedFile& file : standin.expected)
            if (!write_file(out_dir / "expected" / file.path, file.bytes)) return 1;
    for (const std::string& line : standin.summary) std::printf("%s\n", line.c_str());
    return 0;
}
