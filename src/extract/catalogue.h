// The fixed list of extraction jobs with the headings printed between them.
#pragma once

#include <cstddef>
#include <cstdint>

enum class JobKind { Heading, Decompress, Copy };

// One item of the catalogue: a heading (text only) or a job. For a copy job
// size is the index of the last byte to copy; for a decompression job it is
// the decompressed length.
struct CatalogueItem {
    JobKind kind;
    const char* text;  // the heading, or the job's 14-character label
    const char* path;
    int32_t size;
    int32_t offset;
};

extern const CatalogueItem kExtractionCatalogue[];
extern const size_t kExtractionCatalogueSize;

// Runs every item in order; returns how many jobs failed. The last bar may
// leave its row full: the text after the catalogue starts with a line break.
int run_extraction_catalogue();
