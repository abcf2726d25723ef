// The rendering phase on the stand-in image's own tile sets (its extracted
// GFX, PAL and TIS files: 16 jobs draw 5,026 images and their sheets and
// tilesets, five are skipped as in a real run), followed by the exports that
// come after it in a run (a tile sheet and tileset per graphics set, four
// files per palette, a Tiled map with its tileset per rendered set), on one
// process and on one worker per online core, against a baseline that only
// writes the same 5,026 images with loadpng's save_png on one core, in the
// same folders. Repetitions of the three are
// interleaved at random, and the run ends with the ratios of their medians.
//   render_bench [--benchmark_repetitions=N]
// The gain from the workers needs the other cores idle: look at the load
// average printed first.
#include <allegro.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <loadpng.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "render/graphics_library.h"
#include "render/graphics_sheets.h"
#include "render/image_name.h"
#include "render/level_sheet.h"
#include "render/map_exports.h"
#include "render/palette_exports.h"
#include "render/tile_set_catalogue.h"
#include "standin/catalogue.h"
#include "support/file_bytes.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kStandinImages = 5026;

struct Image {
    std::string path;
    BITMAP* bitmap;
};

std::vector<Image> baseline_images;
std::vector<std::string> gfx_files, pal_files;  // in extraction order, as a run hands them on

// What the extraction phase wrote for the stand-in image.
bool copy_standin_inputs() {
    std::error_code error;
    for (const char* folder : {"GFX Files", "PAL Files", "TIS Files"}) {
        fs::copy(std::string(GFXRIP_STANDIN_DIR) + "/expected/" + folder, folder,
                 fs::copy_options::recursive, error);
        if (error) return false;
    }
    for (const RenderJob& job : kTileSetCatalogue) fs::create_directories(job.sz_imagefolder);
    fs::create_directories(kSheetFolder);
    for (const standin::ExtractJob& job : standin::kGraphicsJobs) gfx_files.push_back(job.path);
    for (const standin::ExtractJob& job : standin::kPaletteJobs) pal_files.push_back(job.path);
    return true;
}

// Every side starts each pass from empty folders: replacing a file costs the
// file system more than creating one, and would add to the noise.
void empty_image_folders() {
    for (const RenderJob& job : kTileSetCatalogue) {
        for (const auto& entry : fs::directory_iterator(job.sz_imagefolder))
            fs::remove(entry.path());
    }
    for (const auto& entry : fs::directory_iterator(kSheetFolder)) fs::remove(entry.path());
    fs::remove_all(kTilesFolder);
    fs::remove_all(kPaletteFolder);
    fs::remove_all(kMapFolder);
    sync();
}

// Processor time of this process and of its reaped children (the workers),
// in milliseconds: on a busy machine it shows what the workers cost even
// when the wall clock cannot show what they save.
double cpu_ms() {
    double total = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        for (const timeval& t : {usage.ru_utime, usage.ru_stime}) {
            total += static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
        }
    }
    return total;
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
    if (!copy_standin_inputs()) return problem = "the stand-in's expected files are missing";

    int failed = 0;
    quietly([&] { failed = run_tile_set_catalogue().count(TileSetOutcome::Failed); });
    if (failed != 0) return problem = "a render job failed";

    _png_screen_gamma = 0.0;  // load the pixels exactly as stored
    for (const RenderJob& job : kTileSetCatalogue) {
        for (int n = 0; n <= job.tileset_numtiles; ++n) {
            const std::string path = form_png_name(job.sz_imagefolder, n);
            if (!fs::exists(path)) continue;  // a skipped job
            BITMAP* bitmap = load_png(path.c_str(), nullptr);
            if (bitmap == nullptr || bitmap_color_depth(bitmap) != 32) {
                return problem = "cannot load " + path;
            }
            baseline_images.push_back(Image{path, bitmap});
        }
    }
    if (baseline_images.size() != kStandinImages) return problem = "not 5,026 images";

    // The baseline must write the very files the renderer writes.
    std::vector<std::vector<uint8_t>> rendered;
    for (size_t i = 0; i < baseline_images.size(); i += 101) {
        rendered.push_back(read_bytes(baseline_images[i].path));
    }
    _png_compression_level = 9;
    for (const Image& image : baseline_images) save_png(image.path.c_str(), image.bitmap, nullptr);
    for (size_t i = 0, k = 0; i < baseline_images.size(); i += 101, ++k) {
        if (read_bytes(baseline_images[i].path) != rendered[k]) {
            return problem = "baseline writes other bytes than the renderer";
        }
    }
    return problem = "";
}

void rendering_phase(benchmark::State& state, int workers) {
    const std::string problem = prepare();
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    int failed = 0;
    long images = 0;
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        empty_image_folders();
        state.ResumeTiming();
        const double before = cpu_ms();
        quietly([&] {
            const RenderReport report = run_tile_set_catalogue({}, workers);
            failed += report.count(TileSetOutcome::Failed);
            images = report.images_written();
            const GraphicsSheets sheets = export_graphics_sheets(gfx_files);
            const PaletteExports palettes = export_palettes(pal_files);
            const TiledMaps maps = tiled_maps_of(report.jobs);
            failed += static_cast<int>(sheets.problems.size() + palettes.problems.size() +
                                       maps.problems.size());
        });
        cpu += cpu_ms() - before;
    }
    if (failed != 0 || images != static_cast<long>(kStandinImages)) {
        state.SkipWithError("a render job or an export failed");
    }
    state.counters["images"] = static_cast<double>(images);
    state.counters["cpu_ms_all"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

void save_png_only(benchmark::State& state) {
    const std::string problem = prepare();
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    _png_compression_level = 9;
    int not_written = 0;
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        empty_image_folders();
        state.ResumeTiming();
        const double before = cpu_ms();
        for (const Image& image : baseline_images) {
            if (save_png(image.path.c_str(), image.bitmap, nullptr) != 0) ++not_written;
        }
        cpu += cpu_ms() - before;
    }
    if (not_written != 0) state.SkipWithError("an image was not written");
    state.counters["images"] = static_cast<double>(baseline_images.size());
    state.counters["cpu_ms_all"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}

// The console report, keeping each benchmark's median real time.
class MedianReporter : public benchmark::ConsoleReporter {
   public:
    // Colours only on a terminal, as the library's own reporter does.
    MedianReporter() : ConsoleReporter(isatty(STDOUT_FILENO) == 1 ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
                const auto cpu = run.counters.find("cpu_ms_all");
                if (cpu != run.counters.end())
                    cpu_medians[run.run_name.function_name] = cpu->second;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;      // real time, ms
    std::map<std::string, double> cpu_medians;  // ms, workers included
};

benchmark::internal::Benchmark* measured(benchmark::internal::Benchmark* b) {
    return b->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(9)
        ->ReportAggregatesOnly();
}

}  // namespace

int main(int argc, char** argv) {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    const int cores = online >= 1 ? static_cast<int>(online) : 1;
    const std::string baseline = "save_png_only_one_core";
    const std::string one = "rendering_j1";
    const std::string all = "rendering_default_j" + std::to_string(cores);
    measured(benchmark::RegisterBenchmark(baseline.c_str(), save_png_only));
    measured(benchmark::RegisterBenchmark(one.c_str(), rendering_phase, 1));
    measured(benchmark::RegisterBenchmark(all.c_str(), rendering_phase, cores));

    // Interleaved unless the command line says otherwise (a later flag wins).
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3) {
        std::printf("%d online cores; load average %.2f %.2f %.2f\n", cores, load[0], load[1],
                    load[2]);
    }
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto ratio = [&](const std::map<std::string, double>& medians, const std::string& name) {
        const auto found = medians.find(name), base = medians.find(baseline);
        if (found == medians.end() || base == medians.end() || base->second <= 0) return 0.0;
        return found->second / base->second;
    };
    // All three are needed for the ratios; a filter may have left some out.
    if (reporter.medians.size() < 3) return 0;
    std::printf(
        "median ratio to the save_png baseline, real time: -j 1 %.3f, default (-j %d) %.3f\n",
        ratio(reporter.medians, one), cores, ratio(reporter.medians, all));
    std::printf(
        "median ratio to the save_png baseline, processor time of all processes: "
        "-j 1 %.3f, default %.3f\n",
        ratio(reporter.cpu_medians, one), ratio(reporter.cpu_medians, all));
    return 0;
}
