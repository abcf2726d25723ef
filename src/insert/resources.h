// The resources the way back can write: every job of the extraction
// catalogue, where its bytes lie in the image, and what gfxrip writes for it
// from an image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "extract/catalogue.h"
#include "extract/copy_job.h"

enum class ResourceKind { Palette, Graphics, CompressedGraphics, TisMap };

struct Resource {
    const CatalogueItem* job;  // its line of the extraction catalogue
    ResourceKind kind;
    std::vector<uint8_t> original;  // the job's file as gfxrip writes it from the image
    std::string problem;            // why original is missing (a set that did not decompress)
    // A compressed set's: the direct-page cells its job starts with (they
    // carry over from the jobs before it), and the bytes of its stream, as
    // far as the routine read.
    std::vector<int32_t> start_cells;
    size_t stream_bytes = 0;

    // Bytes of the image the resource takes from its offset: a copy's, or
    // a compressed set's stream.
    size_t image_bytes() const;
};

// Every job of the catalogue, with what it gives from image (without a
// copier header). Compressed sets are decompressed by the image's own
// routine in the catalogue's order, as a run does, which needs the image in
// ROM.
std::vector<Resource> read_resources(const std::vector<uint8_t>& image);

// "Jungles.PAL": the name a resource is known by on the console.
std::string resource_name(const Resource& resource);
