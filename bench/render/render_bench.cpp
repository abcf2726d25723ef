// The rendering phase (21 jobs, 7,545 images) against a baseline that only
// writes the same 7,545 images with save_png, in the same folders, on the
// same content. Until a stand-in cartridge exists, the inputs are made up
// here: scrambled GFX, PAL and TIS files of the catalogue's sizes, every one
// present and none short, so every job renders all its images.
//   render_bench --benchmark_enable_random_interleaving=true
#include <allegro.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <loadpng.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "render/image_name.h"
#include "render/tileset_catalogue.h"

namespace fs = std::filesystem;

namespace {

struct Image {
    std::string path;
    BITMAP* bitmap;
};

std::vector<Image> baseline_images;

std::vector<uint8_t> scrambled(size_t count, uint32_t seed) {
    std::vector<uint8_t> bytes(count);
    uint32_t x = seed * 2654435761u + 12345;
    for (uint8_t& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x >> 24);
    }
    return bytes;
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

// Map words name only tiles inside the GFX file, so nothing reads as short.
void write_inputs() {
    uint32_t seed = 7;
    for (const RenderJob& job : TILESET_CATALOGUE) {
        ++seed;
        const int tiles = std::min(job.gfx_filesize / 32, 1024);
        if (!fs::exists(job.sz_tileset_filename)) {
            std::vector<uint8_t> tis =
                scrambled(static_cast<size_t>(job.tileset_numtiles + 1) * 32, seed);
            for (size_t w = 0; w < tis.size(); w += 2) {
                const int number = ((tis[w] | (tis[w + 1] << 8)) & 0x3FF) % tiles;
                tis[w] = static_cast<uint8_t>(number);
                tis[w + 1] = static_cast<uint8_t>((tis[w + 1] & 0xFC) | (number >> 8));
            }
            write_file(job.sz_tileset_filename, tis);
        }
        if (!fs::exists(job.sz_graphics_filename)) {
            write_file(job.sz_graphics_filename,
                       scrambled(static_cast<size_t>(job.gfx_filesize), seed + 100));
        }
        write_file(job.sz_pallete_filename, scrambled(256, seed + 200));
        fs::create_directories(job.sz_imagefolder);
    }
}

// Both sides start each pass from empty folders: replacing a file costs the
// file system more than creating one, and would add to the noise.
void empty_image_folders() {
    for (const RenderJob& job : TILESET_CATALOGUE) {
        for (const auto& entry : fs::directory_iterator(job.sz_imagefolder))
            fs::remove(entry.path());
    }
    sync();
}

// Runs fn with standard output sent to /dev/null: the job lines are not
// what is measured, and they would mix with the report.
template <typename Fn>
void quietly(Fn fn) {
    std::fflush(stdout);
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
    fn();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
}

// Scratch folder, inputs, one render, then the rendered images loaded back
// as the baseline's bitmaps. Returns "" or what went wrong.
std::string prepare() {
    static std::string problem = "not prepared";
    static bool done = false;
    if (done) return problem;
    done = true;

    _install_allegro_version_check(
        SYSTEM_NONE, &errno, reinterpret_cast<int (*)(void (*)())>(std::atexit),
        MAKE_VERSION(ALLEGRO_VERSION, ALLEGRO_SUB_VERSION, ALLEGRO_WIP_VERSION));
    if (system_driver == nullptr) return problem = "Allegro did not start";
    set_color_depth(32);
    set_color_conversion(COLORCONV_NONE);

    char tmpl[] = "/tmp/gfxrip-render-bench-XXXXXX";
    if (mkdtemp(tmpl) == nullptr || chdir(tmpl) != 0) return problem = "no scratch folder";
    static const std::string scratch = tmpl;
    std::atexit([] { fs::remove_all(scratch); });
    write_inputs();

    int failed = 0;
    quietly([&] { failed = run_tileset_catalogue(); });
    if (failed != 0) return problem = "a render job failed";

    _png_screen_gamma = 0.0;  // load the pixels exactly as stored
    for (const RenderJob& job : TILESET_CATALOGUE) {
        for (int n = 0; n <= job.tileset_numtiles; ++n) {
            const std::string path = form_png_name(job.sz_imagefolder, n);
            BITMAP* bitmap = load_png(path.c_str(), nullptr);
            if (bitmap == nullptr || bitmap_color_depth(bitmap) != 32) {
                return problem = "cannot load " + path;
            }
            baseline_images.push_back(Image{path, bitmap});
        }
    }
    if (baseline_images.size() != 7545) return problem = "not 7,545 images";

    // The baseline must write the very files the renderer writes.
    std::vector<std::vector<uint8_t>> rendered;
    for (size_t i = 0; i < baseline_images.size(); i += 101) {
        rendered.push_back(read_file(baseline_images[i].path));
    }
    for (const Image& image : baseline_images) save_png(image.path.c_str(), image.bitmap, nullptr);
    for (size_t i = 0, k = 0; i < baseline_images.size(); i += 101, ++k) {
        if (read_file(baseline_images[i].path) != rendered[k]) {
            return problem = "baseline writes other bytes than the renderer";
        }
    }
    return problem = "";
}

void BM_RenderingPhase(benchmark::State& state) {
    const std::string problem = prepare();
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    int failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        empty_image_folders();
        state.ResumeTiming();
        quietly([&] { failed += run_tileset_catalogue(); });
    }
    if (failed != 0) state.SkipWithError("a render job failed");
    state.counters["images"] = static_cast<double>(baseline_images.size());
}

void BM_SavePngOnly(benchmark::State& state) {
    const std::string problem = prepare();
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    _png_compression_level = 9;
    int not_written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        empty_image_folders();
        state.ResumeTiming();
        for (const Image& image : baseline_images) {
            if (save_png(image.path.c_str(), image.bitmap, nullptr) != 0) ++not_written;
        }
    }
    if (not_written != 0) state.SkipWithError("an image was not written");
    state.counters["images"] = static_cast<double>(baseline_images.size());
}

BENCHMARK(BM_RenderingPhase)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly();
BENCHMARK(BM_SavePngOnly)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
