// make_fuzz_seeds <stand-in image> <routine.bin> <corpus folder>
//
// Writes the seed inputs of the fuzz targets, in their input layouts, from
// the stand-in image and the files it predicts (expected/ beside it): its
// routine and some of its packed sets, whole and cut short after a few
// tokens, for fuzz_routine; its internal header at the image sizes that
// pass and one that does not, for fuzz_image_checks; the first level tiles
// of a few tile sets with their palettes, for fuzz_tiles.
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

constexpr uint32_t kRoutineEntry = standin::kRoutineOffset;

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

std::vector<uint8_t> image_seed(uint8_t size_kind, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> seed = {size_kind};
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    return seed;
}

// fuzz_image_checks lays its bytes from here on, over zeros.
constexpr size_t kHeaderWindow = 0xFFB0;
constexpr size_t kHeaderWindowBytes = 0x10000 - kHeaderWindow;

// The window with its checksum pair made to hold for an image that is zero
// outside it: the four bytes of a pair that holds add up to 0x1FE.
std::vector<uint8_t> summed_window(std::vector<uint8_t> window) {
    const size_t complement = 0xFFDC - kHeaderWindow, checksum = 0xFFDE - kHeaderWindow;
    uint32_t sum = 0x1FE;
    for (size_t i = 0; i < window.size(); i++) {
        if (i < complement || i >= checksum + 2) sum += window[i];
    }
    const uint16_t value = static_cast<uint16_t>(sum);
    window[complement] = static_cast<uint8_t>(~value);
    window[complement + 1] = static_cast<uint8_t>(~value >> 8);
    window[checksum] = static_cast<uint8_t>(value);
    window[checksum + 1] = static_cast<uint8_t>(value >> 8);
    return window;
}

// A tile set cut to its first level tiles: the map words of those, the
// graphics up to the highest 8x8 tile they name, and the palette.
struct TileSeed {
    const char* name;
    const char* tis;
    const char* gfx;
    const char* pal;
    uint8_t images;  // 1 to 4
    size_t first;    // level tile the seed starts at
};
constexpr TileSeed kTileSeeds[] = {
    {"jungles", "TIS Files/Jungles.TIS", "GFX Files/Levels/Jungles.GFX",
     "PAL Files/Levels/Jungles.PAL", 4, 0},
    {"caves-purple", "TIS Files/Caves.TIS", "GFX Files/Levels/Caves.GFX",
     "PAL Files/Levels/Caves - Purple.PAL", 3, 40},
    {"ice-caves", "TIS Files/Ice Caves.TIS", "GFX Files/Levels/Ice Caves.GFX",
     "PAL Files/Levels/Ice Caves.PAL", 2, 7},
    {"boss-lairs", "TIS Files/Boss Lairs.TIS", "GFX Files/Levels/Boss Lairs.GFX",
     "PAL Files/Levels/Boss Lairs.PAL", 1, 120},
};

std::vector<uint8_t> tile_seed(uint8_t images, const std::vector<uint8_t>& tis,
                               const std::vector<uint8_t>& gfx, const std::vector<uint8_t>& pal) {
    std::vector<uint8_t> seed = {static_cast<uint8_t>(images - 1), static_cast<uint8_t>(tis.size()),
                                 static_cast<uint8_t>(tis.size() >> 8),
                                 static_cast<uint8_t>(gfx.size()),
                                 static_cast<uint8_t>(gfx.size() >> 8)};
    seed.insert(seed.end(), tis.begin(), tis.end());
    seed.insert(seed.end(), gfx.begin(), gfx.end());
    seed.insert(seed.end(), pal.begin(), pal.end());
    return seed;
}

bool write_tile_seeds(const fs::path& expected, const fs::path& dir) {
    bool ok = true;
    for (const TileSeed& set : kTileSeeds) {
        const std::vector<uint8_t> whole_tis = read_file(expected / set.tis);
        const std::vector<uint8_t> whole_gfx = read_file(expected / set.gfx);
        const std::vector<uint8_t> pal = read_file(expected / set.pal);
        const size_t from = 32 * set.first, to = from + 32 * size_t{set.images};
        if (whole_tis.size() < to || pal.size() < 256) {
            std::fprintf(stderr, "make_fuzz_seeds: %s or %s is short\n", set.tis, set.pal);
            return false;
        }
        const std::vector<uint8_t> tis(whole_tis.begin() + static_cast<std::ptrdiff_t>(from),
                                       whole_tis.begin() + static_cast<std::ptrdiff_t>(to));
        size_t gfx_end = 0;
        for (size_t w = 0; w < tis.size(); w += 2) {
            gfx_end = std::max<size_t>(gfx_end, 32 * (((tis[w] | tis[w + 1] << 8) & 0x3FF) + 1u));
        }
        std::vector<uint8_t> gfx(
            whole_gfx.begin(),
            whole_gfx.begin() + static_cast<std::ptrdiff_t>(std::min(gfx_end, whole_gfx.size())));
        ok &= write_file(dir / set.name, tile_seed(set.images, tis, gfx, pal));
        if (&set == &kTileSeeds[0]) {
            // Every part short: the job pads each with zeros and says so.
            const std::vector<uint8_t> short_tis(tis.begin(), tis.begin() + 40);
            const std::vector<uint8_t> short_gfx(gfx.begin(), gfx.begin() + 200);
            const std::vector<uint8_t> short_pal(pal.begin(), pal.begin() + 100);
            ok &= write_file(dir / (std::string(set.name) + "-short"),
                             tile_seed(set.images, short_tis, short_gfx, short_pal));
        }
    }
    return ok;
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
    for (const standin::ExtractJob& extract : standin::kGraphicsJobs) {
        if (extract.kind != standin::JobKind::Decompress) continue;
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

    // fuzz_image_checks' byte 0: 0 the input's own length, 1 4 MiB, 2 4 MiB
    // and a copier header, 3 one byte short of 4 MiB.
    const fs::path checks_dir = corpus / "fuzz_image_checks";
    const std::vector<uint8_t> window(image.begin() + kHeaderWindow,
                                      image.begin() + kHeaderWindow + kHeaderWindowBytes);
    ok &= write_file(checks_dir / "empty", image_seed(0, {}));
    ok &= write_file(checks_dir / "image-start",
                     image_seed(0, std::vector<uint8_t>(image.begin(), image.begin() + 64)));
    ok &= write_file(checks_dir / "standin-header", image_seed(1, window));
    ok &= write_file(checks_dir / "standin-header-summed", image_seed(1, summed_window(window)));
    ok &= write_file(checks_dir / "copier-header", image_seed(2, summed_window(window)));
    ok &= write_file(checks_dir / "one-short", image_seed(3, window));

    ok &= write_tile_seeds(fs::path(argv[1]).parent_path() / "expected", corpus / "fuzz_tiles");
    if (!ok) {
        std::fprintf(stderr, "make_fuzz_seeds: cannot write the seeds under %s\n", corpus.c_str());
        return 1;
    }
    return 0;
}
