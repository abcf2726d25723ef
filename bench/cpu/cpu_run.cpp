// Steps the decoder for at least N million instructions and prints the count:
// run it under `strace -c -f` to see that stepping makes no system calls.
#include <cstdio>
#include <cstdlib>

#include "cpu/output_file.h"
#include "cpu/state.h"
#include "decoder_job.h"
#include "programs/rle.h"

int main(int argc, char** argv) {
    long millions = argc > 1 ? std::atol(argv[1]) : 100;
    DecoderJob job;
    if (!load_decoder_job(CPU_BENCH_DECODER_BIN, rle_sample(32480, 1), &job)) {
        std::fprintf(stderr, "cannot set up the decoder image\n");
        return 1;
    }
    uint64_t target = static_cast<uint64_t>(millions) * 1000000u;
    uint64_t instructions = 0;
    uint64_t jobs = 0;
    while (instructions < target) {
        int32_t result = 0;
        instructions += run_decoder_job(job, &result);
        ++jobs;
        if (result != STEP_RETURNED || GFX.bytes != job.expected) {
            std::fprintf(stderr, "decoder output differs from the sample\n");
            return 1;
        }
    }
    std::printf("%llu instructions in %llu jobs\n", static_cast<unsigned long long>(instructions),
                static_cast<unsigned long long>(jobs));
    return 0;
}
