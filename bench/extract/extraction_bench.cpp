// The whole extraction phase on the stand-in image.
//   extraction_bench                 Google Benchmark timing of the phase
//   extraction_bench --once          one phase, then the number of emulated
//                                    instructions (for strace -c -f)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/folder_tree.h"
#include "cpu/rom_image.h"
#include "extract/catalogue.h"
#include "standin/catalogue.h"
#include "support/routine_run.h"

namespace {

// A scratch folder holding the output tree, with the image loaded in memory.
void prepare() {
    static bool done = false;
    if (done) return;
    char tmpl[] = "/tmp/gfxrip-bench-XXXXXX";
    if (mkdtemp(tmpl) == nullptr || chdir(tmpl) != 0) std::abort();
    static const std::string scratch = tmpl;
    std::atexit([] { std::filesystem::remove_all(scratch); });
    create_output_folders();
    const std::string image = std::string(GFXRIP_STANDIN_DIR) + "/" + standin::kImageName;
    std::ifstream file(image, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
    if (bytes.empty()) std::abort();
    rom_load(std::move(bytes));
    done = true;
}

// The bars go to /dev/null while a phase runs; the report keeps the terminal.
int silence_stdout() {
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, STDOUT_FILENO);
    close(null_fd);
    return saved;
}

void restore_stdout(int saved) {
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
}

// Steps every set's routine once more, counting instructions.
long long count_instructions() {
    long long steps = 0;
    for (size_t i = 0; i < kExtractionCatalogueSize; i++) {
        const CatalogueItem& item = kExtractionCatalogue[i];
        if (item.kind != JobKind::Decompress) continue;
        steps += static_cast<long long>(
            run_routine(item.offset, static_cast<size_t>(item.size), UINT64_MAX).steps);
    }
    return steps;
}

void BM_ExtractionPhase(benchmark::State& state) {
    prepare();
    int failed = 0;
    const int saved = silence_stdout();
    for (auto _ : state) failed += static_cast<int>(run_extraction_catalogue().not_written.size());
    restore_stdout(saved);
    if (failed != 0) state.SkipWithError("a job failed");
    static const long long instructions = count_instructions();
    state.counters["instructions"] = static_cast<double>(instructions);
    state.counters["instr/s"] = benchmark::Counter(static_cast<double>(instructions),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ExtractionPhase)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--once") == 0) {
        prepare();
        const int saved = silence_stdout();
        const int failed = static_cast<int>(run_extraction_catalogue().not_written.size());
        restore_stdout(saved);
        std::fprintf(stderr, "failed jobs: %d, emulated instructions: %lld\n", failed,
                     count_instructions());
        return failed == 0 ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
