#include "app/earlier_run_check.h"

#include <sys/stat.h>

#include <cerrno>

#include "app/insert_mode.h"
#include "app/recorded_files.h"
#include "base/failure_lines.h"
#include "base/number_text.h"
#include "base/regular_file.h"
#include "extract/catalogue.h"

namespace {

// How many changed files the lines name; the rest are counted, never just
// one (its name takes no more room than "and 1 more").
constexpr size_t kFilesNamed = 20;

std::string folder_named(const std::string& output_dir) {
    return output_dir.empty() ? std::string("this folder") : in_quotes(output_dir);
}

// The first file a run extracts that is in the folder, or "".
std::string extracted_file_present() {
    for (size_t i = 0; i < kExtractionCatalogueSize; ++i) {
        const CatalogueItem& item = kExtractionCatalogue[i];
        if (item.kind != JobKind::Heading && regular_file_at(item.path)) return item.path;
    }
    return "";
}

// The record's lists of files as recorded_files walks them: each an array
// of objects, each job with its status; what a record from elsewhere holds
// beyond that is dropped.
Manifest walkable(const Manifest& manifest) {
    Manifest walked = Manifest::object();
    for (const char* list :
         {kJobsKey, kTileSetsKey, kTileSheetsKey, kPalettesKey, kTiledMapEntriesKey}) {
        walked[list] = Manifest::array();
        if (!manifest.contains(list) || !manifest[list].is_array()) continue;
        for (const Manifest& entry : manifest[list]) {
            if (!entry.is_object()) continue;
            if (std::string(list) == kJobsKey && !entry.contains(kStatusKey)) continue;
            walked[list].push_back(entry);
        }
    }
    return walked;
}

// The record's CRC-32s, or why there are none to compare with.
struct RecordRead {
    Manifest crc32s;
    std::string image_given;         // the image as the earlier run's command line named it
    std::vector<std::string> named;  // the files the record says its run wrote
    std::string problem;             // "" when crc32s is an object
    bool missing = false;
};

RecordRead read_record() {
    RecordRead record;
    const FileBytes read = read_file_prefix(kManifestName, kMaxManifestBytes + 1);
    if (read.error != 0) {
        // A folder or anything else in its place is no record either.
        record.missing = read.error == ENOENT || read.error < 0 || read.error == EISDIR;
        record.problem = record.missing
                             ? std::string("no ") + kManifestName
                             : std::string("a ") + kManifestName + " that cannot be read (" +
                                   open_failure_reason(read.error) + ")";
        return record;
    }
    const Manifest manifest =
        read.bytes.size() > kMaxManifestBytes
            ? Manifest()
            : Manifest::parse(read.bytes.begin(), read.bytes.end(), nullptr, false);
    if (!manifest.is_object() || manifest.value(kProgramKey, "") != kProgramName) {
        record.problem = std::string("a ") + kManifestName + " that is not a gfxrip record";
    } else if (!manifest.contains(kFileCrc32sKey) || !manifest[kFileCrc32sKey].is_object()) {
        record.problem = std::string("a ") + kManifestName +
                         " without the CRC-32s of its files (an earlier version of gfxrip wrote "
                         "it)";
    } else {
        record.crc32s = manifest[kFileCrc32sKey];
        const Manifest& image = manifest.value(kImageKey, Manifest());
        if (image.is_object() && image.contains(kGivenKey) && image[kGivenKey].is_string()) {
            record.image_given = image[kGivenKey].get<std::string>();
        }
        try {
            record.named = recorded_files(walkable(manifest));
        } catch (const nlohmann::json::exception&) {
            record.problem = std::string("a ") + kManifestName + " that is not a gfxrip record";
        }
    }
    return record;
}

// The image an earlier --insert wrote here by default, when it was written
// after every changed file: it holds their edits. Otherwise "".
std::string insert_after_edits(const std::string& image_given,
                               const std::vector<std::string>& changed) {
    if (image_given.empty()) return "";
    const std::string edited = edited_image_name(image_given);
    struct stat image {};
    if (!regular_file_at(edited.c_str()) || ::stat(edited.c_str(), &image) != 0) return "";
    for (const std::string& path : changed) {
        struct stat file {};
        if (::stat(path.c_str(), &file) != 0) return "";
        if (file.st_mtim.tv_sec > image.st_mtim.tv_sec ||
            (file.st_mtim.tv_sec == image.st_mtim.tv_sec &&
             file.st_mtim.tv_nsec > image.st_mtim.tv_nsec)) {
            return "";
        }
    }
    return edited;
}

}  // namespace

EarlierRun check_earlier_run(const std::string& output_dir, bool overwrite_edits) {
    EarlierRun earlier;
    RecordRead record = read_record();
    if (overwrite_edits) {
        earlier.crc32s = std::move(record.crc32s);
        return earlier;
    }
    const std::string folder = folder_named(output_dir);
    if (!record.problem.empty()) {
        const std::string extracted = extracted_file_present();
        if (extracted.empty()) return earlier;
        earlier.stop.push_back(
            "Stopped before writing anything: " + folder + " holds files of an earlier run but " +
            record.problem +
            ", so the files changed since that run cannot be told from the others" +
            (record.missing ? " (a run stopped before its end leaves none)" : "") +
            ". The first of them:");
        earlier.stop.push_back("  " + in_quotes(extracted));
        earlier.stop.push_back(
            "Move the files you edited out of the folder, or run again with --overwrite-edits "
            "to replace them all.");
        return earlier;
    }

    std::vector<std::string> changed;
    for (const auto& [path, crc] : record.crc32s.items()) {
        // A file moved away or deleted is no edit this run can lose, nor one
        // outside the folder.
        if (!path_inside_folder(path) || !regular_file_at(path.c_str())) continue;
        if (!crc.is_string() || file_crc32(path) != crc.get<std::string>()) changed.push_back(path);
    }
    // A file the run wrote whose CRC-32 the record lacks cannot be shown
    // unchanged: it is kept as if edited.
    for (const std::string& path : record.named) {
        if (record.crc32s.contains(path) || !path_inside_folder(path) ||
            !regular_file_at(path.c_str())) {
            continue;
        }
        changed.push_back(path);
    }
    if (changed.empty()) {
        earlier.crc32s = std::move(record.crc32s);
        return earlier;
    }
    const bool one = changed.size() == 1;
    earlier.stop.push_back(
        "Stopped before writing anything: " +
        (one ? std::string("a file") : with_thousands(changed.size()) + " files") + " in " +
        folder + " changed since the run that wrote " + (one ? "it" : "them") +
        ", and this run would replace " + (one ? "it:" : "them:"));
    const size_t named = changed.size() > kFilesNamed + 1 ? kFilesNamed : changed.size();
    for (size_t i = 0; i < named; ++i) earlier.stop.push_back("  " + in_quotes(changed[i]));
    if (named < changed.size()) {
        earlier.stop.push_back("  and " + with_thousands(changed.size() - named) + " more");
    }
    const std::string folder_option =
        output_dir.empty() ? std::string() : " -o " + in_quotes(output_dir);
    if (const std::string edited = insert_after_edits(record.image_given, changed);
        !edited.empty()) {
        earlier.stop.push_back(
            "Their edits are in " + in_quotes(edited) +
            ", which gfxrip --insert wrote after them; to keep that image and replace the "
            "files, run again with --overwrite-edits (gfxrip --overwrite-edits" +
            folder_option + " IMAGE).");
        return earlier;
    }
    earlier.stop.push_back(
        "To keep the edits, write them into a new image first (gfxrip --insert " +
        in_quotes(output_dir.empty() ? "." : output_dir) +
        " IMAGE) or move them out of the folder; to replace them, run again with "
        "--overwrite-edits.");
    return earlier;
}
