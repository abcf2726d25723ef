// The files a run writes about its results once rendering is done: the
// palettes in paint programs' formats, the overview page and the manifest.
#pragma once

#include <string>
#include <vector>

#include "app/image_identity.h"
#include "app/manifest.h"
#include "app/manifest_keys.h"
#include "app/run_tally.h"
#include "extract/catalogue.h"
#include "render/tile_set_catalogue.h"

inline constexpr char kOverviewName[] = "index.html";

struct ResultFiles {
    bool page = false;                  // index.html written
    bool manifest = false;              // manifest.json written
    std::vector<std::string> problems;  // one line per file that could not be written
    RunTally tally;                     // the jobs and exports, counted
};

// Removes manifest.json and index.html left by an earlier run, on the disk
// too, before this run replaces any file they describe: a run that stops
// halfway leaves no record of an older state. Returns the line that stops
// the run when they cannot be removed, or "".
std::string remove_earlier_record();

// Exports the palettes and the tile sheets of the graphics sets this run
// wrote, then writes manifest.json and, after it, index.html into the
// current folder (the output root), each whole and flushed. Before the
// manifest is written every file system holding a file it names is put on
// the disk (one syncfs each): a file the manifest names was on the disk
// before the manifest was. Without the manifest the page says why and
// claims no success; without the page the manifest says so. The manifest
// gives the CRC-32 of every file it names, and keeps earlier_crc32s' (the
// earlier run's) for those this run did not write. Prints nothing: the
// closing lines say what went wrong.
ResultFiles write_result_files(const ImageIdentity& image, const ExtractionReport& extracted,
                               const RenderReport& rendered, const Manifest& earlier_crc32s);
