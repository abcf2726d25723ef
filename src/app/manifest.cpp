/*
 * Turns the results of a run into one JSON record and then into text. make_manifest builds a list
 * for each kind of output through the small record helpers, giving failed exports an entry beside
 * the written ones, and then goes back over the tile sheets to link them to the maps drawn from
 * them. The insert mode later reads the image's part of this record to match a folder to its
 * image, so those keys and their text forms have to stay readable to it.
 */
#include "app/manifest.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "base/path_text.h"

namespace {

const char* kind_name(JobKind kind) {
    return kind == JobKind::Decompress ? "decompress" : "copy";
}

// Whatever is neither graphics nor a palette is named a tis map, so a new FileKind needs its own
// branch here or it is recorded as one.
const char* holds_name(FileKind file) {
    return file == FileKind::Graphics  ? kHoldsGraphics
           : file == FileKind::Palette ? kHoldsPalette
                                       : kHoldsTisMap;
}

const char* status_name(TileSetOutcome outcome) {
    switch (outcome) {
        case TileSetOutcome::Rendered:
            return kStatusOk;
        case TileSetOutcome::Skipped:
            return kStatusSkipped;
        case TileSetOutcome::Failed:
            // Leaves the switch for the return below, which also catches a value outside the enum.
            break;
    }
    return kStatusFailed;
}

// The image as the output root sees it; the run has entered that folder.
std::string path_from_output_root(const std::string& absolute) {
    // With the error code, a current folder that can't be read gives an empty path instead of an
    // exception. The relative form then comes out empty too, and the absolute path is kept.
    std::error_code ignored;
    const std::filesystem::path here = std::filesystem::current_path(ignored);
    // Works on the text of the two paths alone, without looking at the disk: from /a/out,
    // /a/rom.smc becomes ../rom.smc. The insert mode joins such a path back onto the folder's
    // name, and takes one that starts with a slash as it is.
    const std::filesystem::path relative = std::filesystem::path(absolute).lexically_relative(here);
    return relative.empty() ? absolute : relative.generic_string();
}

Manifest image_record(const ImageIdentity& image) {
    Manifest record;
    record[kPathKey] = path_from_output_root(image.path);
    // What a person typed reads better than a path from the output folder.
    record[kGivenKey] = image.given;
    record[kBytesKey] = image.bytes;
    record[kCopierHeaderKey] = image.copier_header;
    record[kTitleKey] = image.title;
    record[kVersionKey] = "1." + std::to_string(image.version);
    record[kChecksumOkKey] = image.checksum_ok;
    // Both CRC-32s are stored as text because the insert mode's parser takes them from strings
    // only and passes over numbers.
    record[kCrc32Key] = crc32_text(image.crc32);
    record[kRomCrc32Key] = crc32_text(image.rom_crc32);
    return record;
}

// Status and message are present whatever the outcome, but size and CRC-32 only for a file that
// was written, so a reader has to allow for their absence. The instruction count depends on the
// kind of job, not on its success: a failed decompression still has one.
Manifest job_record(const JobRecord& job) {
    Manifest record;
    record[kLabelKey] = plain_label(job.job->text);
    record[kKindKey] = kind_name(job.job->kind);
    record[kOffsetKey] = job.job->offset;
    record[kFileKey] = job.job->path;
    record[kHoldsKey] = holds_name(job.job->file);
    const JobResult& result = job.result;
    record[kStatusKey] = result.written() ? kStatusOk : kStatusFailed;
    record[kMessageKey] = result.message;
    if (result.written()) {
        record[kBytesKey] = result.bytes;
        record[kCrc32Key] = crc32_text(result.crc32);
    }
    if (job.job->kind == JobKind::Decompress) record[kInstructionsKey] = result.instructions;
    return record;
}

Manifest tile_set_record(const RenderJob& job, const TileSetResult& result) {
    Manifest record;
    record[kLabelKey] = plain_label(job.sz_coutstr);
    record[kFolderKey] = without_trailing_slashes(job.sz_imagefolder);
    record[kStatusKey] = status_name(result.outcome);
    record[kMessageKey] = result.message;
    record[kImagesKey] = result.images_written;
    // An empty name means there is no such file, and the key is left out rather than written as
    // "".
    if (!result.sheet.empty()) record[kSheetKey] = result.sheet;
    if (!result.tsx.empty()) record[kTsxKey] = result.tsx;
    return record;
}

// An export written whole.
void mark_written(Manifest& record) {
    record[kStatusKey] = kStatusOk;
    record[kMessageKey] = "";
}

// An export not written whole: skipped or failed, and why.
template <typename Paths>
void mark_not_written(Manifest& record, const ExportFailure<Paths>& failure) {
    // The skipped flag alone picks the status, and the message is copied in both cases.
    record[kStatusKey] = failure.skipped ? kStatusSkipped : kStatusFailed;
    record[kMessageKey] = failure.message;
}

Manifest tile_sheet_record(const GraphicsSheet& sheet) {
    Manifest record;
    record[kSetKey] = sheet.set;
    record[kGfxKey] = sheet.gfx;
    record[kTilesKey] = sheet.tiles;
    record[kPngKey] = sheet.png;
    record[kTsxKey] = sheet.tsx;
    mark_written(record);
    return record;
}

// What a map is drawn from, first in its record.
Manifest tiled_map_record(const TiledMapExport& map) {
    // Serves written maps and, through failure.paths, failed ones, so both kinds of entry name
    // their sources alike. Each inner pair begins with its key, which makes the library build an
    // object and not an array.
    return {{kNameKey, map.name}, {kTisKey, map.tis}, {kGfxKey, map.gfx}, {kPalKey, map.pal}};
}

}  // namespace

// Takes the progress tail off a label, the dots first and then the colon, trimming spaces before
// each: "Palettes: . . . " loses its last space, then " . . .", then ":", and ends as "Palettes".
// The order matters, as the colon is at the end only once the dots are gone. An empty label stays
// empty.
std::string plain_label(const std::string& label) {
    std::string plain = label;
    for (const char* tail : {" . . .", ":"}) {
        while (!plain.empty() && plain.back() == ' ') plain.pop_back();
        if (ends_with(plain, tail)) plain.erase(plain.size() - std::strlen(tail));
    }
    return plain;
}

// Eight lowercase hex digits padded with zeros, so 0x1a2b gives "00001a2b"; the ninth char holds
// the terminator. The insert mode compares this text with the recorded one, so another case or
// width would make earlier records stop matching.
std::string crc32_text(uint32_t crc) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(crc));
    return text;
}

Manifest make_manifest(const ImageIdentity& image, const ExtractionReport& extracted,
                       const RenderReport& rendered, const PaletteExports& palettes,
                       const GraphicsSheets& tile_sheets, const TiledMaps& maps,
                       const RunTally& tally, int extra_files) {
    Manifest manifest;
    manifest[kProgramKey] = kProgramName;
    manifest[kVersionKey] = GFXRIP_VERSION;
    manifest[kImageKey] = image_record(image);

    // Set to an array before the loop so that a run with no entries still writes an empty list
    // under the key. The other lists start the same way.
    manifest[kJobsKey] = Manifest::array();
    for (const JobRecord& job : extracted.jobs) manifest[kJobsKey].push_back(job_record(job));
    manifest[kTileSetsKey] = Manifest::array();
    // Results carry no name of their own here: the one at index i belongs to catalogue entry i, so
    // both must keep the same order. The second bound keeps the index inside the catalogue, and
    // entries without a result are not listed.
    for (size_t i = 0; i < rendered.jobs.size() && i < kTileSetJobCount; ++i) {
        manifest[kTileSetsKey].push_back(tile_set_record(kTileSetCatalogue[i], rendered.jobs[i]));
    }
    manifest[kTileSheetsKey] = Manifest::array();
    for (const GraphicsSheet& sheet : tile_sheets.written) {
        manifest[kTileSheetsKey].push_back(tile_sheet_record(sheet));
    }
    // A set without its tile sheet names the file of it that was written.
    for (const GraphicsSheetFailure& failure : tile_sheets.failed) {
        Manifest record;
        record[kSetKey] = failure.paths.set;
        record[kGfxKey] = failure.paths.gfx;
        for (const std::string& file : failure.files_written) {
            // A file that is not the PNG is taken to be the TSX. When nothing was written, neither
            // key appears.
            record[file == failure.paths.png ? kPngKey : kTsxKey] = file;
        }
        mark_not_written(record, failure);
        manifest[kTileSheetsKey].push_back(record);
    }
    manifest[kPalettesKey] = Manifest::array();
    for (const PaletteExport& exported : palettes.written) {
        manifest[kPalettesKey].push_back({{kPalKey, exported.pal},
                                          {kGplKey, exported.gpl},
                                          {kPngKey, exported.swatch},
                                          {kJascKey, exported.jasc},
                                          {kActKey, exported.act},
                                          {kStatusKey, kStatusOk},
                                          {kMessageKey, ""}});
    }
    // A palette not exported whole names the files of it that were written.
    for (const PaletteExportFailure& failure : palettes.failed) {
        Manifest record;
        record[kPalKey] = failure.paths.pal;
        // Compares whole paths as text, so files_written has to spell them exactly as
        // failure.paths does.
        const auto written = [&failure](const std::string& path) {
            return std::find(failure.files_written.begin(), failure.files_written.end(), path) !=
                   failure.files_written.end();
        };
        if (written(failure.paths.gpl)) record[kGplKey] = failure.paths.gpl;
        if (written(failure.paths.swatch)) record[kPngKey] = failure.paths.swatch;
        if (written(failure.paths.jasc)) record[kJascKey] = failure.paths.jasc;
        if (written(failure.paths.act)) record[kActKey] = failure.paths.act;
        mark_not_written(record, failure);
        manifest[kPalettesKey].push_back(record);
    }
    manifest[kTiledMapEntriesKey] = Manifest::array();
    for (const TiledMapExport& map : maps.written) {
        Manifest record = tiled_map_record(map);
        record[kTmxKey] = map.tmx;
        record[kTsxKey] = map.tsx;
        record[kPngKey] = map.png;
        record[kBandTilesKey] = map.band_tiles;
        mark_written(record);
        manifest[kTiledMapEntriesKey].push_back(record);
    }
    // A map not written whole names the files of it that were.
    for (const TiledMapFailure& failure : maps.failed) {
        Manifest record = tiled_map_record(failure.paths);
        for (const std::string& file : failure.files_written) {
            // Anything that is neither the TMX nor the TSX is filed as the PNG, so a fourth kind
            // of file would need a branch of its own.
            record[file == failure.paths.tmx   ? kTmxKey
                   : file == failure.paths.tsx ? kTsxKey
                                               : kPngKey] = file;
        }
        mark_not_written(record, failure);
        manifest[kTiledMapEntriesKey].push_back(record);
    }
    // Which palettes each graphics set is drawn in, with its sheet in them.
    for (Manifest& sheet : manifest[kTileSheetsKey]) {
        // Runs after both sheet loops, since it edits their entries in place through the
        // reference. Each of them set the gfx key, so the lookup below finds a value. Only maps
        // written whole count: two of them sharing a sheet's gfx, with palettes A and B, give it
        // two entries, while a sheet no map uses gets an empty list. Maps with the same palette
        // are not merged.
        Manifest palettes_of_set = Manifest::array();
        for (const TiledMapExport& map : maps.written) {
            if (map.gfx == sheet[kGfxKey]) {
                palettes_of_set.push_back(
                    {{kPalKey, map.pal}, {kPngKey, map.png}, {kBandTilesKey, map.band_tiles}});
            }
        }
        sheet[kDrawnInKey] = palettes_of_set;
    }
    // The caller's extra_files is added to the file total alone: 100 tallied files and 2 extra are
    // recorded as 102, with the other counts unchanged.
    manifest[kSummaryKey] = {{kJobsOkKey, tally.jobs_ok},
                             {kJobsFailedKey, tally.jobs_failed},
                             {kJobsSkippedKey, tally.jobs_skipped},
                             {kFilesWrittenKey, tally.files_written + extra_files},
                             {kEverythingExtractedKey, tally.everything_extracted()},
                             {kGraphicsSetsExtractedKey, tally.graphics_sets},
                             {kPalettesExtractedKey, tally.palettes},
                             {kTisMapsExtractedKey, tally.tis_maps},
                             {kLevelTileImagesKey, tally.images},
                             {kLevelSheetsKey, tally.level_sheets},
                             {kGreyTileSheetsKey, tally.grey_tile_sheets},
                             {kColouredTileSheetsKey, tally.coloured_tile_sheets},
                             {kTiledMapsKey, tally.tiled_maps},
                             {kTiledTilesetsKey, tally.tiled_tilesets},
                             {kPaletteFilesKey, tally.palette_files}};
    return manifest;
}

std::string manifest_text(const Manifest& manifest) {
    // Paths and titles may hold bytes that are not valid UTF-8, on which dump throws by default;
    // replace writes the Unicode replacement character for them, so the record still gets written.
    // The false leaves other non-ASCII text unescaped.
    return manifest.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}
