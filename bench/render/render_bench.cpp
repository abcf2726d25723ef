// The rendering phase (21 jobs, 7,545 images and their sheets) against a
// baseline that only writes the same 7,545 images with save_png, in the same
// folders, on the same content. The inputs are made up here rather than taken
// from the stand-in image, whose run leaves five jobs without their map or
// palette: scrambled GFX, PAL and TIS files of the catalogue's sizes, every
// one present and none short, so every job renders all its images.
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

#include "app/startup.h"
#include "render/image_name.h"
#include "render/tile_sheet.h"
#include "render/tileset_catalogue.h"
#include "support/file_bytes.h"
#include "support/render_inputs.h"

namespace fs = std::filesystem;

namespace {

struct Image {
    std::string path;
    BITMAP* bitmap;
};

std::vector<Image> baseline_images;

void write_inputs() {
    write_render_inputs(7, false);
    for (const RenderJob& job : TILESET_CATALOGUE) fs::create_directories(job.sz_imagefolder);
    fs::create_directories(kSheetFolder);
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

    if (!start_graphics_library()) return problem = "Allegro did not start";

    char tmpl[] = "/tmp/gfxrip-render-bench-XXXXXX";
    if (mkdtemp(tmpl) == nullptr || chdir(tmpl) != 0) return problem = "no scratch folder";
    static const std::string scratch = tmpl;
    std::atexit([] { fs::remove_all(scratch); });
    write_inputs();

    int failed = 0;
    quietly([&] { failed = run_tileset_catalogue().failed; });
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
        rendered.push_back(read_bytes(baseline_images[i].path));
    }
    for (const Image& image : baseline_images) save_png(image.path.c_str(), image.bitmap, nullptr);
    for (size_t i = 0, k = 0; i < baseline_images.size(); i += 101, ++k) {
        if (read_bytes(baseline_images[i].path) != rendered[k]) {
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
        quietly([&] { failed += run_tileset_catalogue().failed; });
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
