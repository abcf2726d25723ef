/*
 * Takes an image file through fixed steps: read it, check it, describe it in the identity, split
 * off any copier header and move what remains into ROM. Each early return comes before rom_load,
 * so a refused file leaves ROM as it was and sets only the failure line.
 */
#include "app/image_load.h"

#include <filesystem>
#include <utility>

#include "app/image_check.h"
#include "app/image_file.h"
#include "base/crc32.h"
#include "base/failure_lines.h"
#include "base/regular_file.h"
#include "cpu/rom_image.h"

ImageLoad LOAD_ROM_IMAGE(const std::string& path) {
    ImageLoad load;
    ImageFile file = read_image_file(path);
    if (file.error != 0) {
        load.failure = cannot_line("open", path, open_failure_reason(file.error));
        return load;
    }
    // The reader leaves bytes empty when the size alone rules the file out, so a mismatch here
    // means a wrong size. An empty file matches, 0 and 0, and goes on to check_image.
    if (file.bytes.size() != file.size) {
        load.failure = wrong_size_line(file.size);
        return load;
    }
    const ImageCheck check = check_image(file.bytes.data(), file.bytes.size());
    if (!check.error.empty()) {
        load.failure = check.error;
        return load;
    }
    load.note = check.note;
    load.warning = check.warning;
    std::error_code ignored;
    load.identity.path = std::filesystem::absolute(path, ignored).string();
    load.identity.given = path;
    load.identity.bytes = file.size;
    // Taken before the header is erased below, since this one covers the whole file.
    load.identity.crc32 = crc32_of(file.bytes.data(), file.bytes.size());
    load.identity.copier_header = check.copier_header;
    load.identity.title = check.title;
    load.identity.version = check.version;
    load.identity.checksum_ok = check.checksum_ok;
    // Every offset the jobs use counts from the byte after a copier header.
    if (check.copier_header) {
        load.copier_header.assign(file.bytes.begin(),
                                  file.bytes.begin() + static_cast<long>(kCopierHeaderBytes));
        file.bytes.erase(file.bytes.begin(),
                         file.bytes.begin() + static_cast<long>(kCopierHeaderBytes));
    }
    load.identity.rom_crc32 =
        check.copier_header ? crc32_of(file.bytes.data(), file.bytes.size()) : load.identity.crc32;
    // The move gives the buffer away, so nothing may read file.bytes after this.
    rom_load(std::move(file.bytes));
    return load;
}
