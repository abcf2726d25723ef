/*
 * Keeps the job's output in one global buffer that positioned writes fill and extend, and passes
 * it to the disk only on a save.
 */
#include "cpu/output_file.h"

#include <cstring>

#include "base/whole_file.h"

OutputFile GFX;
const char* gfx_id = nullptr;

void gfx_create(const char* path, size_t size) {
    GFX.path = path;
    GFX.bytes.assign(size, 0);
}

size_t gfx_read(uint32_t pos, uint8_t* dst, size_t count) {
    if (pos >= GFX.bytes.size()) return 0;
    size_t avail = GFX.bytes.size() - pos;
    size_t n = count < avail ? count : avail;
    std::memcpy(dst, GFX.bytes.data() + pos, n);
    return n;
}

void gfx_write(uint32_t pos, const uint8_t* src, size_t count) {
    // Two bytes at position 10 grow an 11-byte file to 12; a gap before pos is filled with zeros.
    if (static_cast<size_t>(pos) + count > GFX.bytes.size()) GFX.bytes.resize(pos + count, 0);
    std::memcpy(GFX.bytes.data() + pos, src, count);
}

int gfx_save() {
    return write_whole_file(GFX.path.c_str(), GFX.bytes.data(), GFX.bytes.size());
}

void gfx_discard() {
    GFX.bytes.clear();
}
