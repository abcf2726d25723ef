// manifest.json: what a run read and wrote, job by job, for programs and
// for people who want to know which file came out of which job.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "app/image_identity.h"
#include "extract/catalogue.h"
#include "render/graphics_sheets.h"
#include "render/palette_exports.h"
#include "render/tile_maps.h"
#include "render/tileset_catalogue.h"

// Keys stay in the order they are written, so the file reads top down.
using Manifest = nlohmann::ordered_json;

// "Jungles:      " -> "Jungles"; "Caves, Brown . . ." -> "Caves, Brown".
std::string plain_label(const std::string& label);

// 8 lower-case hex digits.
std::string crc32_text(uint32_t crc);

// The manifest of a run. Paths are relative to the output root, which is
// the current folder. The summary counts the extraction and render jobs,
// the palette exports and the tile sheets by status; files_written counts
// the files listed (a failed export's too) and the images, plus extra_files
// (the page, and the manifest itself) that are written after it is made;
// everything_extracted is true when none of them failed.
Manifest make_manifest(const ImageIdentity& image, const ExtractionReport& extracted,
                       const RenderReport& rendered, const PaletteExports& palettes,
                       const GraphicsSheets& tile_sheets, int extra_files);

// Adds the Tiled maps to a manifest: a "tile_maps" record each, with its
// map, tileset and coloured tile sheet; under each of "tile_sheets", the
// palettes its set was drawn in ("palettes", each with its coloured tile
// sheet); and the maps in the summary's counts, as jobs.
void record_tile_maps(Manifest& manifest, const TileMaps& maps);

// The manifest as the file holds it: indented, ending with a line break.
// Bytes that are not UTF-8 (in a path, say) become U+FFFD.
std::string manifest_text(const Manifest& manifest);
