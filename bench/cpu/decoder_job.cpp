#include "decoder_job.h"

#include <array>
#include <cstdio>

#include "cpu/memory.h"
#include "cpu/opcode_table.h"
#include "cpu/output_file.h"
#include "cpu/rom_image.h"
#include "cpu/state.h"
#include "programs/rle.h"

namespace {
constexpr uint32_t kEntry = 0x389707;
constexpr size_t kCartridgeSize = 0x400000;

std::array<uint8_t, 4> opcode_buffer;
std::array<uint8_t, 2> rom_buffer;
std::array<uint8_t, 2> gfx_buffer;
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
    ROM.is_open = true;
    std::copy(code.begin(), code.end(), ROM.bytes.begin() + kEntry);
    std::copy(stream.begin(), stream.end(), ROM.bytes.begin() + job->offset);
    return stream.size() <= 0x10000;
}

uint64_t run_decoder_job(const DecoderJob& job, int32_t* result) {
    opcodememblock = opcode_buffer.data();
    romld_memblock = rom_buffer.data();
    gfx_memblock = gfx_buffer.data();
    GFX.bytes.assign(job.expected.size(), 0);
    number_of_bytes_writen = 0;
    GFX_PROCESSOR_RESET(job.offset);

    uint64_t steps = 0;
    int32_t r;
    do {
        PROCESSOR_CHECK();
        r = exc_opcode(ReadOpcode());
        ++steps;
    } while (r == STEP_EXECUTED);
    *result = r;
    return steps;
}
