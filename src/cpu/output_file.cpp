#include "cpu/output_file.h"

#include <cerrno>
#include <cstring>

OutputFile GFX;
const char* gfx_id = nullptr;

void gfx_create(const char* path, size_t size) {
    if (GFX.file != nullptr) gfx_close();
    GFX.path = path;
    GFX.bytes.assign(size, 0);
    GFX.error = 0;
    // Created (or emptied) now, as a job's file is; filled when it closes.
    GFX.file = std::fopen(path, "wb");
    if (GFX.file == nullptr) GFX.error = errno;
}

size_t gfx_read(uint32_t pos, uint8_t* dst, size_t count) {
    if (pos >= GFX.bytes.size()) return 0;
    size_t avail = GFX.bytes.size() - pos;
    size_t n = count < avail ? count : avail;
    std::memcpy(dst, GFX.bytes.data() + pos, n);
    return n;
}

void gfx_write(uint32_t pos, const uint8_t* src, size_t count) {
    if (static_cast<size_t>(pos) + count > GFX.bytes.size()) GFX.bytes.resize(pos + count, 0);
    std::memcpy(GFX.bytes.data() + pos, src, count);
}

bool gfx_close() {
    if (GFX.file == nullptr) return GFX.error == 0;
    size_t n = GFX.bytes.size();
    if (n > 0 && std::fwrite(GFX.bytes.data(), 1, n, GFX.file) != n && GFX.error == 0) {
        GFX.error = errno != 0 ? errno : EIO;
    }
    if (std::fclose(GFX.file) != 0 && GFX.error == 0) GFX.error = errno != 0 ? errno : EIO;
    GFX.file = nullptr;
    return GFX.error == 0;
}
