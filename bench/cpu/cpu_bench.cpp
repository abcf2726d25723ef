// Emulated instructions per second over whole decoder runs.
#include <benchmark/benchmark.h>

#include "cpu/output_file.h"
#include "cpu/state.h"
#include "decoder_job.h"
#include "programs/rle.h"

namespace {

// The size of the largest level set (Forests).
constexpr size_t kOutputSize = 32480;

void run_jobs(benchmark::State& state, const std::vector<uint8_t>& data) {
    DecoderJob job;
    if (!load_decoder_job(CPU_BENCH_DECODER_BIN, data, &job)) {
        state.SkipWithError("cannot set up the decoder image");
        return;
    }
    int32_t result = 0;
    run_decoder_job(job, &result);
    if (result != STEP_RETURNED || GFX.bytes != job.expected) {
        state.SkipWithError("decoder output differs from the sample");
        return;
    }
    uint64_t instructions = 0;
    for (auto _ : state) {
        instructions += run_decoder_job(job, &result);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(static_cast<int64_t>(instructions));
    state.counters["instructions_per_job"] = benchmark::Counter(
        static_cast<double>(instructions) / static_cast<double>(state.iterations()));
}

// Graphics-like data: runs read back through X between stretches of literals.
void BM_DecodeMixed(benchmark::State& state) {
    run_jobs(state, rle_sample(kOutputSize, 1));
}

// No runs: every byte is a data read through Y and a store through X.
void BM_DecodeLiterals(benchmark::State& state) {
    std::vector<uint8_t> data(kOutputSize);
    uint32_t s = 7;
    for (uint8_t& b : data) {
        s = s * 1103515245u + 12345u;
        b = static_cast<uint8_t>(s >> 16);
    }
    run_jobs(state, data);
}

BENCHMARK(BM_DecodeMixed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeLiterals)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
