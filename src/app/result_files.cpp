#include "app/result_files.h"

#include <cstring>

#include "app/manifest.h"
#include "app/overview_page.h"
#include "base/disk_flush.h"
#include "base/path_text.h"
#include "base/whole_file.h"
#include "render/graphics_sheets.h"
#include "render/palette_exports.h"

namespace {

// Writes text as the file name; the line saying why not otherwise.
bool write_text(const char* name, const std::string& text, std::vector<std::string>& problems,
                bool flushed = false) {
    const int error = flushed ? write_whole_file_flushed(name, text.data(), text.size())
                              : write_whole_file(name, text.data(), text.size());
    if (error == 0) return true;
    problems.push_back(not_written_line(name, error) + ".");
    return false;
}

}  // namespace

ResultFiles write_result_files(const ImageIdentity& image, const ExtractionReport& extracted,
                               const RenderReport& rendered) {
    ResultFiles files;
    std::vector<std::string> pal_paths, gfx_paths;
    for (const std::string& path : extracted.written) {
        if (ends_with(path, ".PAL")) pal_paths.push_back(path);
        if (ends_with(path, ".GFX")) gfx_paths.push_back(path);
    }
    const PaletteExports palettes = export_palettes(pal_paths);
    files.problems = palettes.problems;
    for (const PaletteExportFailure& failure : palettes.failed) {
        if (failure.tried) ++files.exports_failed;
    }
    const GraphicsSheets tile_sheets = export_graphics_sheets(gfx_paths);
    files.problems.insert(files.problems.end(), tile_sheets.problems.begin(),
                          tile_sheets.problems.end());
    for (const GraphicsSheetFailure& failure : tile_sheets.failed) {
        if (failure.tried) ++files.exports_failed;
    }

    // The page shows what the manifest says, the page and the manifest
    // counted among the files written; the manifest, written last, counts
    // the page only when it is there.
    Manifest manifest = make_manifest(image, extracted, rendered, palettes, tile_sheets, 2);
    files.page = write_text(kOverviewName, overview_page(manifest), files.problems);
    if (!files.page) manifest = make_manifest(image, extracted, rendered, palettes, tile_sheets, 1);
    // The render workers' files too: they share the file system.
    if (const int error = flush_file_system(".")) {
        files.problems.push_back(std::string("Failed: \"") + kManifestName +
                                 "\" was not written, as the files could not be put on the disk (" +
                                 std::strerror(error) + ").");
        return files;
    }
    files.manifest = write_text(kManifestName, manifest_text(manifest), files.problems, true);
    return files;
}
