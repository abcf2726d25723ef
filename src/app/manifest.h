// manifest.json: what a run read and wrote, job by job, for programs and
// for people who want to know which file came out of which job.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "app/image_identity.h"
#include "app/manifest_keys.h"
#include "app/run_tally.h"
#include "extract/catalogue.h"
#include "render/graphics_sheets.h"
#include "render/map_exports.h"
#include "render/palette_exports.h"
#include "render/tile_set_catalogue.h"

// Keys stay in the order they are written, so the file reads top down.
using Manifest = nlohmann::ordered_json;

// "Jungles:      " -> "Jungles"; "Caves, Brown . . ." -> "Caves, Brown".
std::string plain_label(const std::string& label);

// 8 lower-case hex digits.
std::string crc32_text(uint32_t crc);

// The manifest of a run. Paths are relative to the output root, which is
// the current folder. The summary is the run's tally; its files_written
// adds extra_files (the page, and the manifest itself), written after the
// manifest is made.
Manifest make_manifest(const ImageIdentity& image, const ExtractionReport& extracted,
                       const RenderReport& rendered, const PaletteExports& palettes,
                       const GraphicsSheets& tile_sheets, const TiledMaps& maps,
                       const RunTally& tally, int extra_files);

// The manifest as the file holds it: indented, ending with a line break.
// Bytes that are not UTF-8 (in a path, say) become U+FFFD.
std::string manifest_text(const Manifest& manifest);
