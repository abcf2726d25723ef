// The image loading a run starts with, on arbitrary bytes: the file is read
// into memory whole, and every positioned read of it gives the file's bytes
// or comes back short at its end.
//
// Input: byte 0 picks the image's length, the rest is laid at its start
// (cut off or followed by zeros). Lengths around the reader's chunk are
// reachable without inputs that long.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cpu/rom_image.h"
#include "support/fuzz_check.h"
#include "support/scratch_folder.h"
#include "support/whole_file.h"

namespace {

std::string image_path;

size_t image_length(uint8_t selector, size_t given) {
    switch (selector) {
        case 1:
            return 1u << 16;  // the reader's chunk
        case 2:
            return (1u << 16) + 1;
        case 3:
            return 3u << 16;  // several chunks
        default:
            return given;
    }
}

// A read at offset of count bytes gets what lies there and nothing past the end.
void check_read(const std::vector<uint8_t>& image, uint64_t offset, size_t count) {
    uint8_t got[64];
    std::memset(got, 0xA5, sizeof got);
    const size_t n = rom_read(offset, got, count);
    const size_t expected =
        offset >= image.size() ? 0 : std::min<size_t>(count, image.size() - offset);
    FUZZ_CHECK(n == expected);
    FUZZ_CHECK(n == 0 || std::memcmp(got, image.data() + offset, n) == 0);
    // Bytes beyond what was read are left alone.
    for (size_t i = n; i < sizeof got; i++) FUZZ_CHECK(got[i] == 0xA5);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    image_path = scratch_folder() + "/image.smc";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> image(image_length(data[0], size - 1), 0);
    std::copy(data + 1, data + 1 + std::min(size - 1, image.size()), image.begin());
    write_whole_file(image_path, image.data(), image.size());

    FUZZ_CHECK(rom_open(image_path.c_str()));
    FUZZ_CHECK(ROM.is_open);
    FUZZ_CHECK(ROM.bytes == image);

    const uint64_t n = image.size();
    for (uint64_t back = 0; back <= 5 && back <= n; back++) {
        for (size_t count : {1, 2, 4, 64}) check_read(image, n - back, count);
    }
    check_read(image, n + 1, 4);
    check_read(image, UINT64_MAX, 4);
    // Offsets the image's own first bytes name, as a routine's reads would.
    for (size_t i = 0; i + 3 < std::min<size_t>(image.size(), 16); i += 4) {
        uint32_t offset = 0;
        for (size_t k = 0; k < 4; k++) offset |= static_cast<uint32_t>(image[i + k]) << (8 * k);
        check_read(image, offset % (n + 8), 64);
    }

    rom_close();
    FUZZ_CHECK(!ROM.is_open && ROM.bytes.empty());
    return 0;
}
