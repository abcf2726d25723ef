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

const char* status_name(TileSetOutcome outcome) {
    switch (outcome) {
        case TileSetOutcome::Rendered:
            return "ok";
        case TileSetOutcome::Skipped:
            return "skipped";
        case TileSetOutcome::Failed:
            break;
    }
    return "failed";
}

// The image as the output root sees it; the run has entered that folder.
std::string path_from_output_root(const std::string& absolute) {
    std::error_code ignored;
    const std::filesystem::path here = std::filesystem::current_path(ignored);
    const std::filesystem::path relative = std::filesystem::path(absolute).lexically_relative(here);
    return relative.empty() ? absolute : relative.generic_string();
}

Manifest image_record(const ImageIdentity& image) {
    Manifest record;
    record["path"] = path_from_output_root(image.path);
    // What a person typed reads better than a path from the output folder.
    record["given"] = image.given;
    record["bytes"] = image.bytes;
    record["copier_header"] = image.copier_header;
    record["title"] = image.title;
    record["version"] = "1." + std::to_string(image.version);
    record["checksum_ok"] = image.checksum_ok;
    record["crc32"] = crc32_text(image.crc32);
    record["crc32_without_copier_header"] = crc32_text(image.rom_crc32);
    return record;
}

Manifest job_record(const JobRecord& job) {
    Manifest record;
    record["label"] = plain_label(job.job->text);
    record["kind"] = kind_name(job.job->kind);
    record["offset"] = job.job->offset;
    record["file"] = job.job->path;
    const JobResult& result = job.result;
    record["status"] = result.written() ? "ok" : "failed";
    record["message"] = result.message;
    if (result.written()) {
        record["bytes"] = result.bytes;
        record["crc32"] = crc32_text(result.crc32);
    }
    if (job.job->kind == JobKind::Decompress) record["instructions"] = result.instructions;
    return record;
}

Manifest tile_set_record(const RenderJob& job, const TileSetResult& result) {
    Manifest record;
    record["label"] = plain_label(job.sz_coutstr);
    record["folder"] = without_trailing_slashes(job.sz_imagefolder);
    record["status"] = status_name(result.outcome);
    record["message"] = result.message;
    record["images"] = result.images_written;
    if (!result.sheet.empty()) record["sheet"] = result.sheet;
    if (!result.tileset.empty()) record["tsx"] = result.tileset;
    return record;
}

Manifest tile_sheet_record(const GraphicsSheet& sheet) {
    Manifest record;
    record["set"] = sheet.set;
    record["gfx"] = sheet.gfx;
    record["tiles"] = sheet.tiles;
    record["png"] = sheet.png;
    record["tsx"] = sheet.tsx;
    record["status"] = "ok";
    record["message"] = "";
    return record;
}

}  // namespace

std::string plain_label(const std::string& label) {
    std::string plain = label;
    for (const char* tail : {" . . .", ":"}) {
        while (!plain.empty() && plain.back() == ' ') plain.pop_back();
        if (ends_with(plain, tail)) plain.erase(plain.size() - std::strlen(tail));
    }
    return plain;
}

std::string crc32_text(uint32_t crc) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(crc));
    return text;
}

Manifest make_manifest(const ImageIdentity& image, const ExtractionReport& extracted,
                       const RenderReport& rendered, const PaletteExports& palettes,
                       const GraphicsSheets& tile_sheets, int extra_files) {
    Manifest manifest;
    manifest["program"] = "gfxrip";
    manifest["version"] = GFXRIP_VERSION;
    manifest["image"] = image_record(image);

    int ok = 0, failed = 0, skipped = 0;
    long files = extra_files;
    manifest["jobs"] = Manifest::array();
    for (const JobRecord& job : extracted.jobs) {
        manifest["jobs"].push_back(job_record(job));
        ++(job.result.written() ? ok : failed);
        if (job.result.written()) ++files;
    }
    manifest["tile_sets"] = Manifest::array();
    for (size_t i = 0; i < rendered.jobs.size() && i < TILESET_JOB_COUNT; ++i) {
        const TileSetResult& result = rendered.jobs[i];
        manifest["tile_sets"].push_back(tile_set_record(TILESET_CATALOGUE[i], result));
        ++(result.outcome == TileSetOutcome::Rendered  ? ok
           : result.outcome == TileSetOutcome::Skipped ? skipped
                                                       : failed);
        files += result.images_written + (result.sheet.empty() ? 0 : 1) +
                 (result.tileset.empty() ? 0 : 1);
    }
    manifest["tile_sheets"] = Manifest::array();
    for (const GraphicsSheet& sheet : tile_sheets.written) {
        manifest["tile_sheets"].push_back(tile_sheet_record(sheet));
        ++ok;
        files += 2;
    }
    // A set without its tile sheet names the file of it that was written.
    for (const GraphicsSheetFailure& failure : tile_sheets.failed) {
        Manifest record;
        record["set"] = failure.paths.set;
        record["gfx"] = failure.paths.gfx;
        for (const std::string& file : failure.files_written) {
            record[file == failure.paths.png ? "png" : "tsx"] = file;
        }
        record["status"] = failure.tried ? "failed" : "skipped";
        record["message"] = failure.message;
        manifest["tile_sheets"].push_back(record);
        ++(failure.tried ? failed : skipped);
        files += static_cast<long>(failure.files_written.size());
    }
    manifest["palettes"] = Manifest::array();
    for (const PaletteExport& exported : palettes.written) {
        manifest["palettes"].push_back({{"pal", exported.pal},
                                        {"gpl", exported.gpl},
                                        {"png", exported.swatch},
                                        {"jasc", exported.jasc},
                                        {"act", exported.act},
                                        {"status", "ok"},
                                        {"message", ""}});
        ++ok;
        files += 4;
    }
    // A palette not exported whole names the files of it that were written.
    for (const PaletteExportFailure& failure : palettes.failed) {
        Manifest record;
        record["pal"] = failure.paths.pal;
        const auto written = [&failure](const std::string& path) {
            return std::find(failure.files_written.begin(), failure.files_written.end(), path) !=
                   failure.files_written.end();
        };
        if (written(failure.paths.gpl)) record["gpl"] = failure.paths.gpl;
        if (written(failure.paths.swatch)) record["png"] = failure.paths.swatch;
        if (written(failure.paths.jasc)) record["jasc"] = failure.paths.jasc;
        if (written(failure.paths.act)) record["act"] = failure.paths.act;
        record["status"] = failure.tried ? "failed" : "skipped";
        record["message"] = failure.message;
        manifest["palettes"].push_back(record);
        ++(failure.tried ? failed : skipped);
        files += static_cast<long>(failure.files_written.size());
    }
    manifest["summary"] = {{"jobs_ok", ok},
                           {"jobs_failed", failed},
                           {"jobs_skipped", skipped},
                           {"files_written", files},
                           {"everything_extracted", failed == 0}};
    return manifest;
}

std::string manifest_text(const Manifest& manifest) {
    return manifest.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

void record_tile_maps(Manifest& manifest, const TileMaps& maps) {
    Manifest records = Manifest::array();
    long ok = 0, failed = 0, skipped = 0, files = 0;
    for (const TileMapExport& map : maps.written) {
        records.push_back({{"name", map.name},
                           {"tis", map.tis},
                           {"gfx", map.gfx},
                           {"pal", map.pal},
                           {"tmx", map.tmx},
                           {"tsx", map.tsx},
                           {"png", map.png},
                           {"band_tiles", map.band_tiles},
                           {"status", "ok"},
                           {"message", ""}});
        ++ok;
        files += 3;
    }
    for (const TileMapFailure& failure : maps.failed) {
        Manifest record = {{"name", failure.paths.name},
                           {"tis", failure.paths.tis},
                           {"gfx", failure.paths.gfx},
                           {"pal", failure.paths.pal}};
        for (const std::string& file : failure.files_written) {
            record[file == failure.paths.tmx   ? "tmx"
                   : file == failure.paths.tsx ? "tsx"
                                               : "png"] = file;
        }
        record["status"] = failure.tried ? "failed" : "skipped";
        record["message"] = failure.message;
        records.push_back(record);
        ++(failure.tried ? failed : skipped);
        files += static_cast<long>(failure.files_written.size());
    }
    // Which palettes each graphics set is drawn in, with its sheet in them.
    for (Manifest& sheet : manifest["tile_sheets"]) {
        Manifest palettes = Manifest::array();
        for (const TileMapExport& map : maps.written) {
            if (map.gfx == sheet["gfx"]) {
                palettes.push_back(
                    {{"pal", map.pal}, {"png", map.png}, {"band_tiles", map.band_tiles}});
            }
        }
        sheet["palettes"] = palettes;
    }
    // The summary stays last: taken out, counted, and put back after the maps.
    Manifest summary = manifest["summary"];
    manifest.erase("summary");
    manifest["tile_maps"] = records;
    summary["jobs_ok"] = summary["jobs_ok"].get<long>() + ok;
    summary["jobs_failed"] = summary["jobs_failed"].get<long>() + failed;
    summary["jobs_skipped"] = summary["jobs_skipped"].get<long>() + skipped;
    summary["files_written"] = summary["files_written"].get<long>() + files;
    summary["everything_extracted"] = summary["jobs_failed"].get<long>() == 0;
    manifest["summary"] = summary;
}
