// The whole extraction phase on the stand-in image.
//   extraction_bench                 Google Benchmark timing of the phase
//   extraction_bench --once          one phase, then the number of emulated
//                                    instructions (for strace -c -f)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "cpu/memory.h"
#include "cpu/opcode_table.h"
#include "cpu/output_file.h"
#include "cpu/rom_image.h"
#include "cpu/state.h"
#include "extract/catalogue.h"

namespace {

const char* const kFolders[] = {"GFX Files", "GFX Files/Levels", "GFX Files/Map",
                                "GFX Files/Backgrounds", "GFX Files/Enemies", "PAL Files",
                                "PAL Files/Levels", "PAL Files/Map Screen",
                                "PAL Files/Service Stops", "PAL Files/Introduction Screens",
                                "TIS Files"};

// A scratch folder holding the output tree, with the image loaded in memory.
void prepare() {
    static bool done = false;
    if (done) return;
    char tmpl[] = "/tmp/gfxrip-bench-XXXXXX";
    if (mkdtemp(tmpl) == nullptr || chdir(tmpl) != 0) std::abort();
    static const std::string scratch = tmpl;
    std::atexit([] { std::filesystem::remove_all(scratch); });
    for (const char* folder : kFolders) mkdir(folder, 0777);
    const std::string image =
        std::string(GFXRIP_STANDIN_DIR) + "/Donkey Kong Country (U) (V1.0) [!].smc";
    if (!rom_open(image.c_str())) std::abort();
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
    static uint8_t opcode_bytes[4], rom_bytes[2], gfx_bytes[2];
    opcodememblock = opcode_bytes;
    romld_memblock = rom_bytes;
    gfx_memblock = gfx_bytes;
    for (size_t i = 0; i < kExtractionCatalogueSize; i++) {
        const CatalogueItem& item = kExtractionCatalogue[i];
        if (item.kind != JobKind::Decompress) continue;
        GFX.bytes.assign(static_cast<size_t>(item.size), 0);
        GFX_PROCESSOR_RESET(item.offset);
        int32_t result = STEP_EXECUTED;
        while (result == STEP_EXECUTED) {
            PROCESSOR_CHECK();
            result = exc_opcode(ReadOpcode());
            steps++;
        }
    }
    return steps;
}

void BM_ExtractionPhase(benchmark::State& state) {
    prepare();
    int failed = 0;
    const int saved = silence_stdout();
    for (auto _ : state) failed += run_extraction_catalogue();
    restore_stdout(saved);
    if (failed != 0) state.SkipWithError("a job failed");
    static const long long instructions = count_instructions();
    state.counters["instructions"] = static_cast<double>(instructions);
    state.counters["instr/s"] = benchmark::Counter(static_cast<double>(instructions),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ExtractionPhase)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--once") == 0) {
        prepare();
        const int saved = silence_stdout();
        const int failed = run_extraction_catalogue();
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
