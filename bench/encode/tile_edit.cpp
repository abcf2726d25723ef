// One tile of each compressed set of an image edited (four pixels of a tile
// in the set's middle) and put back by the format-blind encoder with no
// free space: how it went, the new stream's size against the image's, how
// many image bytes the edit changed, and how long the search took.
//   tile_edit [IMAGE]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "base/path_text.h"
#include "base/regular_file.h"
#include "cpu/rom_image.h"
#include "cpu/state.h"
#include "encode/set_encoder.h"
#include "extract/catalogue.h"
#include "extract/decompress_job.h"

int main(int argc, char** argv) {
    const std::string image =
        argc > 1 ? argv[1]
                 : std::string(GFXRIP_STANDIN_DIR) + "/Donkey Kong Country (U) (V1.0) [!].smc";
    FileBytes file = read_file_prefix(image.c_str(), 8u << 20);
    if (file.error != 0) {
        std::fprintf(stderr, "cannot read %s\n", image.c_str());
        return 1;
    }
    rom_load(file.bytes);
    std::printf("%-20s %9s %9s %8s %8s  %s\n", "set", "original", "new", "changed", "seconds",
                "way");
    std::vector<uint32_t> changed_counts;
    double total_seconds = 0;
    for (size_t i = 0; i < kExtractionCatalogueSize; ++i) {
        const CatalogueItem& job = kExtractionCatalogue[i];
        if (job.kind != JobKind::Decompress) continue;
        SetRequest request;
        request.offset = static_cast<uint32_t>(job.offset);
        request.start_cells.assign(exrammemory, exrammemory + 256);
        decompress_in_memory(job.size, job.offset, request.target);
        // Four pixels of the middle tile: two rows of its first two planes.
        const size_t tile = request.target.size() / 32 / 2;
        for (size_t k = 4; k < 8; ++k) request.target[tile * 32 + k] ^= 0x18;
        const auto began = std::chrono::steady_clock::now();
        const SetEncoding made = encode_set(request);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        total_seconds += seconds;
        if (!made.problem.empty()) {
            std::printf("%-20s %9u %9s %8s %8.2f  (%s)\n", file_name(job.path).c_str(),
                        made.original_size, "-", "-", seconds, made.problem.c_str());
            continue;
        }
        // Image bytes the new stream changes, over the longer of the two.
        const size_t span = std::max<size_t>(made.stream.size(), made.original_size);
        uint32_t changed = 0;
        for (size_t k = 0; k < span; ++k) {
            const uint8_t old_byte = ROM.bytes[request.offset + k];
            const uint8_t new_byte = k < made.stream.size() ? made.stream[k] : old_byte;
            changed += old_byte != new_byte;
        }
        changed_counts.push_back(changed);
        std::printf("%-20s %9u %9zu %8u %8.2f  %s\n", file_name(job.path).c_str(),
                    made.original_size, made.stream.size(), changed, seconds, made.way.c_str());
        std::fflush(stdout);
    }
    if (!changed_counts.empty()) {
        std::sort(changed_counts.begin(), changed_counts.end());
        std::printf("changed bytes: median %u, worst %u; %.1f s in all\n",
                    changed_counts[changed_counts.size() / 2], changed_counts.back(),
                    total_seconds);
    }
    return 0;
}
