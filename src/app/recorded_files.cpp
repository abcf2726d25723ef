/*
 * Gathers the paths a run's manifest gives for its files and pairs them with CRC-32s for the next
 * run to compare. recorded_crc32s builds an object keyed by path in three passes: sums the jobs
 * carry, sums read from the disk for the other paths recorded_files lists, then entries kept from
 * the earlier record. The passes share one set of paths, so their order decides which sum a path
 * gets. Paths are opened as they stand, so the output root must be the current folder.
 */
#include "app/recorded_files.h"

#include <set>

#include "base/crc32.h"
#include "base/regular_file.h"

namespace {

// Larger than any file a run writes; a file beyond it is no file of ours.
constexpr size_t kMaxRecordedFileBytes = size_t{64} << 20;

}  // namespace

std::vector<std::string> recorded_files(const Manifest& manifest) {
    std::vector<std::string> files;
    const auto add = [&files](const Manifest& record, const char* name) {
        if (record.contains(name)) files.push_back(record[name].get<std::string>());
    };
    for (const Manifest& job : manifest[kJobsKey]) {
        if (job[kStatusKey] == kStatusOk) add(job, kFileKey);
    }
    for (const Manifest& set : manifest[kTileSetsKey]) {
        add(set, kSheetKey);
        add(set, kTsxKey);
    }
    for (const Manifest& sheet : manifest[kTileSheetsKey]) {
        add(sheet, kPngKey);
        add(sheet, kTsxKey);
    }
    for (const Manifest& palette : manifest[kPalettesKey]) {
        for (const char* name : {kGplKey, kPngKey, kJascKey, kActKey}) add(palette, name);
    }
    for (const Manifest& map : manifest[kTiledMapEntriesKey]) {
        for (const char* name : {kTmxKey, kTsxKey, kPngKey}) add(map, name);
    }
    return files;
}

bool path_inside_folder(const std::string& path) {
    if (path.empty() || path[0] == '/') return false;
    // Compares whole parts between slashes: "a/../b" fails at its second part, "a..b/c" passes.
    // After the last part start is size + 1, which ends the loop.
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

std::string file_crc32(const std::string& path) {
    // Asking for one byte past the limit tells a file of exactly 64 MiB, which gets its sum, from
    // a larger one.
    const FileBytes read = read_file_prefix(path.c_str(), kMaxRecordedFileBytes + 1);
    if (read.error != 0 || read.bytes.size() > kMaxRecordedFileBytes) return "";
    return crc32_text(crc32_of(read.bytes.data(), read.bytes.size()));
}

Manifest recorded_crc32s(const Manifest& manifest, const Manifest& earlier) {
    Manifest crc32s = Manifest::object();
    // A job has the CRC-32 of what it wrote already.
    std::set<std::string> written;
    for (const Manifest& job : manifest[kJobsKey]) {
        if (job[kStatusKey] == kStatusOk && job.contains(kCrc32Key)) {
            const std::string& path = job[kFileKey].get_ref<const std::string&>();
            crc32s[path] = job[kCrc32Key];
            written.insert(path);
        }
    }
    for (const std::string& path : recorded_files(manifest)) {
        // A job's own sum is kept, and a path named twice is read once. The path stays in written
        // even when its file can't be read, so the pass below brings back no older sum for it.
        if (!written.insert(path).second) continue;
        if (std::string crc = file_crc32(path); !crc.empty()) crc32s[path] = crc;
    }
    if (earlier.is_object()) {
        for (const auto& [path, crc] : earlier.items()) {
            if (crc.is_string() && written.count(path) == 0 && path_inside_folder(path) &&
                regular_file_at(path.c_str())) {
                crc32s[path] = crc;
            }
        }
    }
    return crc32s;
}
