/*
 * Walks the extraction catalogue and makes a Resource of each job that is not a heading, with
 * either its original bytes or a problem. Plain copies are cut from the image passed in, while
 * compressed sets are run through decompress_in_memory, which works on shared interpreter state.
 * The jobs must therefore stay in catalogue order.
 */
#include "insert/resources.h"

#include "base/path_text.h"
#include "cpu/access_watch.h"
#include "cpu/state.h"
#include "encode/stream_trace.h"
#include "extract/decompress_job.h"

size_t Resource::image_bytes() const {
    // stream_bytes is still 0 for a set that did not decompress.
    return kind == ResourceKind::CompressedGraphics ? stream_bytes : copy_length(job->size);
}

std::string resource_name(const Resource& resource) {
    return file_name(resource.job->path);
}

std::vector<Resource> read_resources(const std::vector<uint8_t>& image) {
    std::vector<Resource> resources;
    for (size_t i = 0; i < kExtractionCatalogueSize; ++i) {
        const CatalogueItem& job = kExtractionCatalogue[i];
        if (job.kind == JobKind::Heading) continue;
        Resource resource{&job, ResourceKind::TisMap, {}, {}, {}, 0};
        if (job.kind == JobKind::Decompress) {
            resource.kind = ResourceKind::CompressedGraphics;
            // Copied before the routine runs, as afterwards the cells may no longer hold what the
            // job started with.
            resource.start_cells.assign(exrammemory, exrammemory + 256);
            AccessWatch watch;
            // The global points at a local, so it is cleared right after the call, before watch
            // goes out of scope.
            access_watch = &watch;
            const JobResult result = decompress_in_memory(job.size, job.offset, resource.original);
            access_watch = nullptr;
            if (result.written()) {
                const uint32_t offset = static_cast<uint32_t>(job.offset);
                resource.stream_bytes = stream_end_from_reads(watch.data_reads, offset) - offset;
            } else {
                resource.problem = result.message;
            }
        } else {
            // kind began as TisMap, and a copy that is neither palette nor graphics keeps it.
            if (job.file == FileKind::Palette) resource.kind = ResourceKind::Palette;
            if (job.file == FileKind::Graphics) resource.kind = ResourceKind::Graphics;
            const size_t start = static_cast<size_t>(job.offset);
            const size_t end = start + copy_length(job.size);
            // end is one past the last byte, so a resource that finishes exactly at the image's
            // end is accepted.
            if (end <= image.size()) {
                resource.original.assign(image.begin() + static_cast<long>(start),
                                         image.begin() + static_cast<long>(end));
            } else {
                resource.problem = "it lies past the end of the image";
            }
        }
        resources.push_back(std::move(resource));
    }
    return resources;
}
