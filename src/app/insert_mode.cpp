#include "app/insert_mode.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "app/console.h"
#include "app/image_load.h"
#include "app/manifest.h"
#include "app/manifest_keys.h"
#include "base/failure_lines.h"
#include "base/path_text.h"
#include "base/printable_text.h"
#include "base/regular_file.h"
#include "cpu/rom_image.h"
#include "insert/insert_run.h"

namespace {

// A run's manifest is a few hundred KiB.
constexpr size_t kMaxManifestBytes = size_t{16} << 20;

void print_failure(const std::string& line) {
    set_console_colour(ConsoleColour::LightRed);
    print_wrapped(line, "  ");
    set_console_colour(ConsoleColour::Green);
}

// The line that refuses the folder, or empty when a run wrote it from the
// image whose CRC-32 (without a copier header) is rom_crc32.
std::string folder_problem(const std::string& folder, const std::string& image_path,
                           uint32_t rom_crc32) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        return cannot_line("use the folder", folder, errno);
    }
    if (!S_ISDIR(info.st_mode)) return "Cannot use " + in_quotes(folder) + ": it is not a folder.";
    const std::string path = folder + "/" + kManifestName;
    const FileBytes read = read_file_prefix(path.c_str(), kMaxManifestBytes);
    if (read.error == ENOENT) {
        return in_quotes(folder) + " holds no " + kManifestName +
               ", so nothing says which image its files came from: nothing written.";
    }
    if (read.error != 0) return not_read_line(path, read.error) + ": nothing written.";
    const std::vector<uint8_t>& bytes = read.bytes;
    const nlohmann::json manifest =
        nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    const nlohmann::json* image = nullptr;
    if (manifest.is_object() && manifest.value("program", "") == "gfxrip" &&
        manifest.contains(kImageKey) && manifest[kImageKey].is_object()) {
        image = &manifest[kImageKey];
    }
    // Records from before the key existed give the CRC-32 of the whole
    // file, which is the same for an image without a copier header.
    std::string recorded;
    if (image != nullptr) {
        if (image->contains(kRomCrc32Key)) {
            recorded = image->value(kRomCrc32Key, "");
        } else if (!image->value(kCopierHeaderKey, true)) {
            recorded = image->value(kCrc32Key, "");
        }
    }
    if (recorded.empty()) {
        return in_quotes(path) +
               " is not a gfxrip record that gives its image's CRC-32: nothing written.";
    }
    if (recorded != crc32_text(rom_crc32)) {
        return in_quotes(folder) + " was written from another image (CRC-32 " +
               printable(recorded) + ", not " + crc32_text(rom_crc32) + " as " +
               in_quotes(image_path) + "): nothing written.";
    }
    return "";
}

// FOLDER/<the image's name without its extension> (edited).smc
std::string default_new_image(const std::string& folder, const std::string& image_path) {
    return without_trailing_slashes(folder) + "/" + without_extension(file_name(image_path)) +
           " (edited).smc";
}

bool same_file(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

int run_insert_mode(const Options& options) {
    const ImageLoad image = LOAD_ROM_IMAGE(options.image_path);
    if (!image.failure.empty()) {
        print_failure(image.failure);
        return 1;
    }
    // A copier header is not skipped here but kept: the new image's line
    // says so.
    const std::string& folder = options.insert_dir;
    if (const std::string problem =
            folder_problem(folder, options.image_path, image.identity.rom_crc32);
        !problem.empty()) {
        print_failure(problem);
        return 1;
    }
    InsertRequest request;
    request.folder = folder;
    request.new_image = options.output_dir.empty() ? default_new_image(folder, options.image_path)
                                                   : options.output_dir;
    request.patch = without_extension(request.new_image) + ".bps";
    request.dry_run = options.dry_run;
    if (request.patch == request.new_image || same_file(request.new_image, options.image_path) ||
        same_file(request.patch, options.image_path)) {
        print_failure("Cannot write the new image as " + in_quotes(request.new_image) +
                      ": it or its patch " + in_quotes(request.patch) +
                      " would replace the image or each other.");
        return 1;
    }
    request.image = ROM.bytes;
    request.copier_header = image.copier_header;
    const InsertReport report = run_insert(request);
    for (const std::string& line : report.lines) {
        if (report.failed) {
            print_failure(line);
        } else {
            print_wrapped(line, "  ");
        }
    }
    std::fflush(stdout);
    return report.failed ? 1 : 0;
}
