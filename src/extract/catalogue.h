// The fixed list of extraction jobs with the headings printed between them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "extract/job_result.h"

enum class JobKind { Heading, Decompress, Copy };

// What a job's file holds, as the catalogue states it: whoever sorts the
// files (the tally, the exports, the way back, the record) asks this, not
// the file's name.
enum class FileKind { None, Graphics, Palette, TisMap };

// One item of the catalogue: a heading (text only) or a job. For a copy job
// size is the index of the last byte to copy; for a decompression job it is
// the decompressed length.
struct CatalogueItem {
    JobKind kind;
    FileKind file;     // None for a heading
    const char* text;  // the heading, or the job's 14-character label
    const char* path;
    int32_t size;
    int32_t offset;
};

extern const CatalogueItem kExtractionCatalogue[];
extern const size_t kExtractionCatalogueSize;

// One job and what it did, for the run's record.
struct JobRecord {
    const CatalogueItem* job;  // its line of the catalogue
    JobResult result;
};

// What the extraction phase did: the run's tally counts it, and the
// renderer must not draw from a file that this run failed to write.
struct ExtractionReport {
    std::vector<std::string> written;      // output paths, in run order
    std::vector<std::string> not_written;  // output paths of the jobs that failed
    std::vector<JobRecord> jobs;           // one per job, in run order
};

// Runs every item in order. The last bar may leave its row full: the text
// after the catalogue starts with a line break.
ExtractionReport run_extraction_catalogue();
