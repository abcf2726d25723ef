// The resources the way back can write: every job of the extraction
// catalogue, where its bytes lie in the image, and what gfxrip writes for it
// from an image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "extract/catalogue.h"

enum class ResourceKind { Palette, Graphics, CompressedGraphics, TileMap };

struct Resource {
    const CatalogueItem* job;  // its line of the extraction catalogue
    ResourceKind kind;
    std::vector<uint8_t> original;  // the job's file as gfxrip writes it from the image
    std::string problem;            // why original is missing (a set that did not decompress)

    // Bytes of the image the resource takes: a copy's, from its offset.
    // Zero for a compressed set, whose extent only the routine knows.
    size_t image_bytes() const;
};

// Every job of the catalogue, with what it gives from image (without a
// copier header). Compressed sets are decompressed by the image's own
// routine, which needs the image in ROM.
std::vector<Resource> read_resources(const std::vector<uint8_t>& image);

// "Jungles.PAL": the name a resource is known by on the console.
std::string resource_name(const Resource& resource);

// Bytes a copy job takes: one more than its size figure.
size_t copy_length(const CatalogueItem& job);
