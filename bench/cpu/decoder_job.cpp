/*
 * Builds a run-length decoding job inside the shared ROM image and steps it to its result. Loading
 * must come first, because a run takes only the offset and expected size from the job and finds
 * code and stream in ROM.
 */
#include "decoder_job.h"

#include <cstdio>

#include "cpu/rom_image.h"
#include "cpu/routine.h"
#include "cpu/state.h"
#include "programs/rle.h"
#include "support/routine_run.h"

namespace {
constexpr size_t kCartridgeSize = 0x400000;
}  // namespace

bool load_decoder_job(const char* decoder_bin, const std::vector<uint8_t>& data, DecoderJob* job) {
    FILE* f = std::fopen(decoder_bin, "rb");
    if (f == nullptr) return false;
    std::vector<uint8_t> code(256);
    code.resize(std::fread(code.data(), 1, code.size(), f));
    std::fclose(f);
    if (code.empty()) return false;

    std::vector<uint8_t> stream = rle_encode(data);
    job->offset = 0x150000;  // Y starts at 0: the whole bank is room for the stream
    job->expected = data;
    ROM.bytes.assign(kCartridgeSize, 0);
    std::copy(code.begin(), code.end(), ROM.bytes.begin() + kRoutineEntry);
    std::copy(stream.begin(), stream.end(), ROM.bytes.begin() + job->offset);
    // A stream of exactly 65536 bytes still passes, filling 0x150000 to 0x15FFFF; one more byte
    // would cross into the next bank.
    return stream.size() <= 0x10000;
}

uint64_t run_decoder_job(const DecoderJob& job, int32_t* result) {
    const RoutineRun run = run_routine(job.offset, job.expected.size(), UINT64_MAX);
    *result = run.result;
    return run.steps;
}
