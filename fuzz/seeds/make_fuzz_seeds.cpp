// make_fuzz_seeds <stand-in image> <routine.bin> <corpus folder>
//
// Writes the seed inputs of the fuzz targets, in their input layouts, from
// the stand-in image: its routine and some of its packed sets, whole and cut
// short after a few tokens, for fuzz_routine; a few lengths and starts of the
// image for fuzz_image_checks.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "catalogue.h"  // the stand-in's own list of where it put each set

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kRoutineEntry = 0x389707;

// The sets the seeds take and how many of their tokens. Short seeds keep the
// fuzzer fast; the one whole set (the smallest) fills its bar and returns
// within the fuzzer's step bound, which a larger set would not.
constexpr size_t kWhole = SIZE_MAX;
struct SeedSet {
    const char* path;
    const char* name;
    size_t tokens;
};
constexpr SeedSet kSets[] = {
    {"GFX Files/Levels/Jungles.GFX", "jungles", 24},
    {"GFX Files/Levels/Jungles.GFX", "jungles", 256},
    {"GFX Files/Levels/Water Corals.GFX", "water-corals", 24},
    {"GFX Files/Levels/Water Corals.GFX", "water-corals", kWhole},
    {"GFX Files/Levels/Ice Caves.GFX", "ice-caves", 24},
    {"GFX Files/Levels/Boss Lairs.GFX", "boss-lairs", 24},
};

std::vector<uint8_t> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool write_file(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Length of the packed stream at offset, its end token included, or up to
// max_tokens tokens of it (the zero byte after the cut ends it in the image).
size_t packed_length(const std::vector<uint8_t>& image, uint32_t offset, size_t max_tokens) {
    size_t at = offset;
    for (size_t tokens = 0; tokens < max_tokens && at < image.size(); tokens++) {
        const uint8_t control = image[at];
        if (control == 0) return at + 1 - offset;
        switch (control & 0xC0) {
            case 0x00:
                at += 1 + control;  // literal
                break;
            case 0x40:
                at += 2;  // byte run
                break;
            default:
                at += 3;  // word run, copy
                break;
        }
    }
    return at - offset;
}

std::vector<uint8_t> routine_seed(uint8_t job, const std::vector<uint8_t>& routine,
                                  const std::vector<uint8_t>& image, uint32_t offset,
                                  size_t length) {
    std::vector<uint8_t> seed = {job, static_cast<uint8_t>(routine.size()),
                                 static_cast<uint8_t>(routine.size() >> 8)};
    seed.insert(seed.end(), routine.begin(), routine.end());
    seed.insert(seed.end(), image.begin() + offset, image.begin() + offset + length);
    return seed;
}

std::vector<uint8_t> image_seed(uint8_t length_kind, const std::vector<uint8_t>& start) {
    std::vector<uint8_t> seed = {length_kind};
    seed.insert(seed.end(), start.begin(), start.end());
    return seed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: make_fuzz_seeds <stand-in image> <routine.bin> <corpus folder>\n");
        return 2;
    }
    const std::vector<uint8_t> image = read_file(argv[1]);
    const std::vector<uint8_t> routine = read_file(argv[2]);
    const fs::path corpus = argv[3];
    if (image.size() != 4u << 20 || routine.empty() ||
        !std::equal(routine.begin(), routine.end(), image.begin() + kRoutineEntry)) {
        std::fprintf(stderr, "make_fuzz_seeds: %s is not the stand-in image with routine %s\n",
                     argv[1], argv[2]);
        return 1;
    }

    bool ok = true;
    const fs::path routine_dir = corpus / "fuzz_routine";
    // An empty stream: the routine returns at once.
    ok &= write_file(routine_dir / "empty-set", routine_seed(0, routine, image, 0, 0));
    // fuzz_routine's byte 0 counts the decompression jobs in catalogue order.
    uint8_t job = 0;
    for (const ExtractJob& extract : kGraphicsJobs) {
        if (extract.kind != JobKind::Decompress) continue;
        for (const SeedSet& set : kSets) {
            if (extract.path != std::string(set.path)) continue;
            const std::string name =
                std::string(set.name) +
                (set.tokens == kWhole ? "-whole" : "-" + std::to_string(set.tokens) + "-tokens");
            const size_t length = packed_length(image, extract.offset, set.tokens);
            ok &= write_file(routine_dir / name,
                             routine_seed(job, routine, image, extract.offset, length));
        }
        job++;
    }

    const fs::path checks_dir = corpus / "fuzz_image_checks";
    const std::vector<uint8_t> start(image.begin(), image.begin() + 512);
    ok &= write_file(checks_dir / "empty", image_seed(0, {}));
    ok &= write_file(checks_dir / "image-start", image_seed(0, start));
    ok &= write_file(checks_dir / "chunk-and-one", image_seed(2, start));
    ok &= write_file(checks_dir / "one-chunk", image_seed(1, start));
    ok &= write_file(checks_dir / "three-chunks", image_seed(3, start));
    if (!ok) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot write the seeds under %s\n", corpus.c_str());
        return 1;
    }
    return 0;
}
