// The files a run writes about its results once rendering is done: the
// palettes in paint programs' formats, the overview page and the manifest.
#pragma once

#include <string>
#include <vector>

#include "app/image_identity.h"
#include "extract/catalogue.h"
#include "render/tileset_catalogue.h"

inline constexpr char kManifestName[] = "manifest.json";
inline constexpr char kOverviewName[] = "index.html";

struct ResultFiles {
    bool page = false;                  // index.html written
    bool manifest = false;              // manifest.json written
    std::vector<std::string> problems;  // one line per file that could not be written
    int exports_failed = 0;             // palette and tile-sheet exports that failed, as jobs
};

// Exports the palettes and the tile sheets of the graphics sets this run
// wrote, then writes index.html and, last,
// manifest.json into the current folder (the output root), each whole.
// Before the manifest is written every file of the run is put on the disk
// (one syncfs), and the manifest is flushed with its folder: a file the
// manifest names was on the disk before the manifest was. Prints nothing:
// the closing lines say what went wrong.
ResultFiles write_result_files(const ImageIdentity& image, const ExtractionReport& extracted,
                               const RenderReport& rendered);
