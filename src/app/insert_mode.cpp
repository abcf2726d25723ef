#include "app/insert_mode.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/console.h"
#include "app/image_load.h"
#include "app/manifest.h"
#include "app/manifest_keys.h"
#include "base/console_rows.h"
#include "base/failure_lines.h"
#include "base/folder_lock.h"
#include "base/path_text.h"
#include "base/printable_text.h"
#include "base/regular_file.h"
#include "cpu/rom_image.h"
#include "insert/insert_run.h"

namespace {

// The line's rows, paths kept whole, each ended.
std::string line_rows(const std::string& line) {
    std::string text;
    for (const std::string& row : rows_with_whole_quotes(line, "  ")) text += row + "\n";
    return text;
}

void print_line(const std::string& line) {
    std::fputs(line_rows(line).c_str(), stdout);
}

void print_failure(const std::string& line) {
    print_in_error_colour(line_rows(line));
}

// What the way back needs of a record, taken as the parser goes: the
// program, and the image's CRC-32s, copier header, name and path. Nothing else is
// kept, so a record of any shape costs no more memory than its deepest
// nesting; a value of the wrong type is as if it were missing.
class RecordedImage : public nlohmann::json::json_sax_t {
   public:
    bool from_gfxrip = false;
    std::string rom_crc32, crc32, given, path;
    bool copier_header = true;
    bool has_copier_header = false;

    bool null() override { return value(); }
    bool boolean(bool b) override {
        if (in_image() && key_ == kCopierHeaderKey) {
            copier_header = b;
            has_copier_header = true;
        }
        return value();
    }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t& text) override {
        if (depth_.size() == 1 && key_ == kProgramKey) from_gfxrip = text == kProgramName;
        if (in_image() && key_ == kRomCrc32Key) rom_crc32 = text;
        if (in_image() && key_ == kCrc32Key) crc32 = text;
        if (in_image() && key_ == kGivenKey) given = text;
        if (in_image() && key_ == kPathKey) path = text;
        return value();
    }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override { return open(true); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_array() override { return close(); }
    bool key(string_t& name) override {
        key_ = name;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override {
        return false;
    }

    // The image's CRC-32 without a copier header, as text, or "". Records
    // from before the key existed give the CRC-32 of the whole file, which
    // is the same for an image without a copier header.
    std::string image_crc32() const {
        if (!from_gfxrip) return "";
        if (!rom_crc32.empty()) return rom_crc32;
        return has_copier_header && !copier_header ? crc32 : "";
    }

   private:
    // Per open object or array: whether it is the image's own object.
    std::vector<bool> depth_;
    std::string key_;

    bool in_image() const { return depth_.size() == 2 && depth_.back(); }
    bool value() { return true; }
    bool open(bool object) {
        depth_.push_back(object && depth_.size() == 1 && key_ == kImageKey);
        key_.clear();
        return true;
    }
    bool close() {
        depth_.pop_back();
        key_.clear();
        return true;
    }
};

// The line that refuses the folder, or empty when a run wrote it from the
// image whose CRC-32 (without a copier header) is rom_crc32.
std::string folder_problem(const std::string& folder, const std::string& image_path,
                           uint32_t rom_crc32) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        return cannot_line("use the folder", folder, errno);
    }
    if (!S_ISDIR(info.st_mode)) return "Cannot use " + in_quotes(folder) + ": it is not a folder.";
    // Held to the end, as an extraction holds it: no run rewrites the forms
    // or the record while they are read.
    if (const int error = lock_folder(folder)) {
        return error == EWOULDBLOCK ? "Cannot use " + in_quotes(folder) +
                                          ": another gfxrip run is writing there: nothing written."
                                    : cannot_line("lock the folder", folder, error);
    }
    const std::string path = folder + "/" + kManifestName;
    // The record is the folder's own file, as the forms are: a link planted
    // in its place must not vouch for another folder's files.
    FileBytes read;
    {
        const ReadsConfined confined(folder);
        if (confined.error() != 0) return cannot_line("use the folder", folder, confined.error());
        read = read_file_prefix(path.c_str(), kMaxManifestBytes + 1);
    }
    if (read.error == ENOENT) {
        return in_quotes(folder) + " holds no " + kManifestName +
               ", so nothing says which image its files came from: nothing written.";
    }
    if (read.error != 0) return not_read_line(path, read.error) + ": nothing written.";
    if (read.bytes.size() > kMaxManifestBytes) {
        return in_quotes(path) + " is larger than any gfxrip record (" +
               std::to_string(kMaxManifestBytes >> 20) + " MiB): nothing written.";
    }
    RecordedImage image;
    const bool parsed = nlohmann::json::sax_parse(read.bytes, &image);
    const std::string recorded = parsed ? image.image_crc32() : "";
    if (recorded.empty()) {
        return in_quotes(path) +
               " is not a gfxrip record that gives its image's CRC-32: nothing written.";
    }
    if (recorded != crc32_text(rom_crc32)) {
        const std::string from = image.given.empty() ? "another image" : in_quotes(image.given);
        return in_quotes(folder) + " was written from " + from + " (CRC-32 " + printable(recorded) +
               "), not from " + in_quotes(image_path) + " (CRC-32 " + crc32_text(rom_crc32) +
               "): nothing written.";
    }
    return "";
}

// The image FOLDER's record names, as a path from here (the record gives it
// from FOLDER), and its CRC-32; empty when no record there names one.
struct RecordedPath {
    std::string path;
    std::string crc32;
};

RecordedPath recorded_image(const std::string& folder) {
    const std::string path = folder + "/" + kManifestName;
    const FileBytes read = read_file_prefix(path.c_str(), kMaxManifestBytes + 1);
    if (read.error != 0 || read.bytes.size() > kMaxManifestBytes) return {};
    RecordedImage image;
    if (!nlohmann::json::sax_parse(read.bytes, &image) || image.path.empty()) return {};
    return {image.path[0] == '/' ? image.path : without_trailing_slashes(folder) + "/" + image.path,
            image.image_crc32()};
}

// FOLDER/<the image's name without its extension> (edited).smc
std::string default_new_image(const std::string& folder, const std::string& image_path) {
    return without_trailing_slashes(folder) + "/" + edited_image_name(image_path);
}

// Why path cannot be an output, or empty: only a regular file is replaced
// (a rename over a device, a named pipe, a socket, a link or a folder would
// put a file in its place, or fail after the work).
std::string not_an_output(const std::string& path, const char* what) {
    const int error = replaceable_file(path.c_str());
    if (error == 0) return "";
    const std::string reason = error == EISDIR ? "it is a folder" : open_failure_reason(error);
    return "Cannot write " + std::string(what) + " as " + in_quotes(path) + ": " + reason +
           ": nothing written.";
}

bool same_file(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

std::string edited_image_name(const std::string& image_path) {
    return without_extension(file_name(image_path)) + " (edited).smc";
}

int run_insert_mode(const Options& options) {
    const std::string& folder = options.insert_dir;
    // Without IMAGE, the image the folder was written from where its record
    // says it is, when that is the image the record names; the default
    // name in the current folder when it is not, as before the record gave
    // a path; and when neither is there, the record's, named as such.
    std::string image_path = options.image_path;
    std::string from_record;
    std::optional<ImageLoad> loaded;
    if (!options.image_given) {
        const RecordedPath recorded = recorded_image(folder);
        if (!recorded.path.empty()) {
            ImageLoad there = LOAD_ROM_IMAGE(recorded.path);
            if ((there.failure.empty() && crc32_text(there.identity.rom_crc32) == recorded.crc32) ||
                !regular_file_at(options.image_path.c_str())) {
                image_path = recorded.path;
                from_record = " It is the image that " + in_quotes(folder + "/" + kManifestName) +
                              " names; give IMAGE to use another.";
                loaded = std::move(there);
            }
        }
    }
    const ImageLoad image = loaded ? std::move(*loaded) : LOAD_ROM_IMAGE(image_path);
    if (!image.failure.empty()) {
        print_failure(image.failure + (from_record.empty() ? "" : "." + from_record));
        return 1;
    }
    if (const std::string problem = folder_problem(folder, image_path, image.identity.rom_crc32);
        !problem.empty()) {
        print_failure(problem + from_record);
        return 1;
    }
    // A copier header is not skipped here but kept: the new image's line
    // says so.
    InsertRequest request;
    request.folder = folder;
    request.new_image = options.new_image_path.empty() ? default_new_image(folder, image_path)
                                                       : options.new_image_path;
    request.patch = without_extension(request.new_image) + ".bps";
    request.dry_run = options.dry_run;
    request.use_free_space = options.use_free_space;
    // Compressed sets re-encode side by side, one process a core.
    request.workers = static_cast<int>(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    if (request.patch == request.new_image || same_file(request.new_image, image_path) ||
        same_file(request.patch, image_path)) {
        print_failure("Cannot write the new image as " + in_quotes(request.new_image) +
                      ": it or its patch " + in_quotes(request.patch) +
                      " would replace the image or each other.");
        return 1;
    }
    for (const std::string& problem : {not_an_output(request.new_image, "the new image"),
                                       not_an_output(request.patch, "its patch")}) {
        if (!problem.empty()) {
            print_failure(problem);
            return 1;
        }
    }
    request.image = ROM.bytes;
    request.copier_header = image.copier_header;
    const InsertReport report = run_insert(request);
    for (const std::string& line : report.lines) {
        if (report.failed) {
            print_failure(line);
        } else {
            print_line(line);
        }
    }
    std::fflush(stdout);
    return report.failed ? 1 : 0;
}
