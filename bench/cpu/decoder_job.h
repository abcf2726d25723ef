// A decompression job for the benchmarks: the run-length decoder of
// tests/cpu/programs at the routine's entry, a compressed sample in the image,
// and a loop that steps it as the extraction job does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct DecoderJob {
    int32_t offset = 0;             // where the compressed stream lies in the image
    std::vector<uint8_t> expected;  // what the decoder must write
};

// Puts the assembled decoder and rle_encode(data) into a cartridge-sized
// image; false when the decoder binary cannot be read.
bool load_decoder_job(const char* decoder_bin, const std::vector<uint8_t>& data, DecoderJob* job);

// Runs the job once from reset to return; gives the number of instructions
// stepped and stores the last step's result in *result.
uint64_t run_decoder_job(const DecoderJob& job, int32_t* result);
