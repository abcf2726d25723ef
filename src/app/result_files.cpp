#include "app/result_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "app/manifest.h"
#include "app/overview_page.h"
#include "app/recorded_files.h"
#include "base/disk_flush.h"
#include "base/failure_lines.h"
#include "base/path_text.h"
#include "base/whole_file.h"
#include "render/graphics_sheets.h"
#include "render/map_exports.h"
#include "render/palette_exports.h"

namespace {

// The folder of every file the manifest names as written by this run (a
// tile set's images lie in its folder), and the output root for the record
// itself.
std::vector<std::string> folders_named(const Manifest& manifest) {
    std::set<std::string> folders = {"."};
    for (const std::string& file : recorded_files(manifest)) folders.insert(folder_of(file));
    for (const Manifest& set : manifest[kTileSetsKey]) {
        if (set[kImagesKey].get<long>() > 0) folders.insert(set[kFolderKey].get<std::string>());
    }
    return {folders.begin(), folders.end()};
}

// Writes text as the file name, on the disk; the line saying why not
// otherwise. *in_place: the file is there all the same (only its folder's
// flush failed).
bool write_flushed(const char* name, const std::string& text, std::vector<std::string>& problems,
                   bool* in_place) {
    const int error = write_whole_file_flushed(name, text.data(), text.size(), in_place);
    if (error == 0) return true;
    if (*in_place) {
        problems.push_back("Failed: " + in_quotes(name) +
                           " was written, but its folder could not be put on the disk (" +
                           std::strerror(error) + ").");
    } else {
        problems.push_back(not_written_line(name, error) + ".");
    }
    return false;
}

}  // namespace

std::string remove_earlier_record() {
    bool removed = false;
    for (const char* name : {kManifestName, kOverviewName}) {
        if (::unlink(name) == 0) {
            removed = true;
        } else if (errno != ENOENT && errno != EISDIR) {  // a folder by that name is no record
            return cannot_line("remove the earlier run's record", name, errno);
        }
    }
    // Gone for good before a file it describes is replaced.
    if (const int error = removed ? flush_folder(".") : 0) {
        return cannot_line("put the removal of the earlier run's record on the disk", "", error);
    }
    return "";
}

ResultFiles write_result_files(const ImageIdentity& image, const ExtractionReport& extracted,
                               const RenderReport& rendered, const Manifest& earlier_crc32s) {
    ResultFiles files;
    std::vector<std::string> pal_paths, gfx_paths;
    for (const JobRecord& job : extracted.jobs) {
        if (!job.result.written()) continue;
        if (job.job->file == FileKind::Palette) pal_paths.push_back(job.job->path);
        if (job.job->file == FileKind::Graphics) gfx_paths.push_back(job.job->path);
    }
    const PaletteExports palettes = export_palettes(pal_paths);
    files.problems = palettes.problems;
    const GraphicsSheets tile_sheets = export_graphics_sheets(gfx_paths);
    files.problems.insert(files.problems.end(), tile_sheets.problems.begin(),
                          tile_sheets.problems.end());
    const TiledMaps maps = tiled_maps_of(rendered.jobs);
    files.problems.insert(files.problems.end(), maps.problems.begin(), maps.problems.end());
    files.tally = tally_run(extracted, rendered, palettes, tile_sheets, maps);
    // What a later run compares the folder with: read once, the files being
    // the same whichever manifest is written.
    Manifest crc32s;
    const auto manifest_of = [&](int extra_files) {
        Manifest made = make_manifest(image, extracted, rendered, palettes, tile_sheets, maps,
                                      files.tally, extra_files);
        if (crc32s.is_null()) crc32s = recorded_crc32s(made, earlier_crc32s);
        made[kFileCrc32sKey] = crc32s;
        return made;
    };

    // The manifest first, counting itself and the page; then the page, which
    // shows what the manifest says, or why there is none.
    Manifest manifest = manifest_of(2);
    std::string no_record;
    // Every file the manifest names is on the disk before the manifest is,
    // on whichever file systems they lie (a folder may be a link to another).
    std::string failed_folder;
    if (const int error = flush_file_systems(folders_named(manifest), &failed_folder)) {
        no_record = "Failed: " + in_quotes(kManifestName) + " was not written, as the files in " +
                    in_quotes(failed_folder) + " could not be put on the disk (" +
                    std::strerror(error) + ").";
        files.problems.push_back(no_record);
    } else {
        bool in_place = false;
        files.manifest =
            write_flushed(kManifestName, manifest_text(manifest), files.problems, &in_place) ||
            in_place;
        if (!in_place) no_record = files.problems.back();
    }
    const Manifest shown = files.manifest ? manifest : manifest_of(1);
    bool page_in_place = false;
    files.page = write_flushed(kOverviewName, overview_page(shown, no_record), files.problems,
                               &page_in_place) ||
                 page_in_place;
    if (files.page || !files.manifest) return files;

    // The manifest counted a page that is not there: made again to say so,
    // or, if even that fails, removed, so that no record contradicts the disk.
    manifest = manifest_of(1);
    manifest[kOverviewPageKey] = {{kFileKey, kOverviewName},
                                  {kStatusKey, kStatusFailed},
                                  {kMessageKey, files.problems.back()}};
    bool in_place = false;
    if (write_flushed(kManifestName, manifest_text(manifest), files.problems, &in_place) ||
        in_place) {
        return files;
    }
    files.manifest = false;
    if (::unlink(kManifestName) == 0) flush_folder(".");
    return files;
}
