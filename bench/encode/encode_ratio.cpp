// Each compressed set of an image re-encoded whole from its own bytes by the
// format-blind encoder, set by set: the new stream's size against the
// image's own, and how long the search took. A ratio under 1 is the room
// an edit can grow into.
//   encode_ratio [IMAGE]
#include <chrono>
#include <cstdio>
#include <cstring>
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
    std::printf("%-20s %9s %9s %7s %8s %12s\n", "set", "original", "whole", "ratio", "seconds",
                "instructions");
    uint64_t total_old = 0, total_new = 0;
    for (size_t i = 0; i < kExtractionCatalogueSize; ++i) {
        const CatalogueItem& job = kExtractionCatalogue[i];
        // Only compressed sets have a stream to re-encode, so other catalogue entries get no row.
        if (job.kind != JobKind::Decompress) continue;
        SetRequest request;
        request.offset = static_cast<uint32_t>(job.offset);
        // Copied before the decompression below, so the request keeps the cells as they stood
        // beforehand; the loop never resets them between sets.
        request.start_cells.assign(exrammemory, exrammemory + 256);
        request.extra_space = 8192;
        request.from_start = true;
        // The target is the set's own unedited content, so the sizes compare two encodings of the
        // same data. This runs before the clock starts and stays out of the seconds.
        decompress_in_memory(job.size, job.offset, request.target);
        const auto began = std::chrono::steady_clock::now();
        const SetEncoding made = encode_set(request);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        // A refused set still gets a row, with dashes and the reason, but skips both totals, so
        // the last line covers encoded sets alone.
        if (!made.problem.empty()) {
            std::printf("%-20s %9u %9s %7s %8.2f  (%s)\n", file_name(job.path).c_str(),
                        made.original_size, "-", "-", seconds, made.problem.c_str());
            continue;
        }
        total_old += made.original_size;
        total_new += made.stream.size();
        std::printf("%-20s %9u %9zu %7.3f %8.2f %12llu\n", file_name(job.path).c_str(),
                    made.original_size, made.stream.size(),
                    static_cast<double>(made.stream.size()) / made.original_size, seconds,
                    static_cast<unsigned long long>(made.steps));
        // Pushes each row out before the next search starts, even when output goes to a pipe or
        // file.
        std::fflush(stdout);
    }
    // Without an encoded set there is nothing to divide by. The overall ratio weighs sets by size:
    // 1000 to 900 and 3000 to 3000 bytes give 3900/4000 = 0.975, not the 0.950 mean of the two
    // ratios.
    if (total_old > 0) {
        std::printf("%-20s %9llu %9llu %7.3f\n", "all", static_cast<unsigned long long>(total_old),
                    static_cast<unsigned long long>(total_new),
                    static_cast<double>(total_new) / static_cast<double>(total_old));
    }
    return 0;
}
