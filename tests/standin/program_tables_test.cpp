// The program's catalogues against the stand-in's statement of them. The two
// are written apart on purpose, so a slip in either one shows here, job by
// job, before a whole run has to find it in the files.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "extract/catalogue.h"
#include "render/tile_set_catalogue.h"
#include "standin/catalogue.h"

namespace {

std::vector<standin::ExtractJob> standin_extraction_jobs() {
    std::vector<standin::ExtractJob> jobs(std::begin(standin::kGraphicsJobs),
                                          std::end(standin::kGraphicsJobs));
    jobs.insert(jobs.end(), std::begin(standin::kPaletteJobs), std::end(standin::kPaletteJobs));
    jobs.insert(jobs.end(), std::begin(standin::kMapJobs), std::end(standin::kMapJobs));
    return jobs;
}

TEST(ProgramTables, ExtractionJobsAreTheStandinsInOrder) {
    std::vector<const CatalogueItem*> jobs;
    for (size_t i = 0; i < kExtractionCatalogueSize; i++)
        if (kExtractionCatalogue[i].kind != JobKind::Heading)
            jobs.push_back(&kExtractionCatalogue[i]);
    const std::vector<standin::ExtractJob> want = standin_extraction_jobs();
    ASSERT_EQ(want.size(), 72u);
    ASSERT_EQ(jobs.size(), want.size());
    for (size_t i = 0; i < jobs.size(); i++) {
        SCOPED_TRACE(want[i].path);
        const bool decompress = want[i].kind == standin::JobKind::Decompress;
        EXPECT_EQ(jobs[i]->kind, decompress ? JobKind::Decompress : JobKind::Copy);
        // What the file holds is the stand-in's table the job is in.
        const FileKind holds =
            i < std::size(standin::kGraphicsJobs) ? FileKind::Graphics
            : i < std::size(standin::kGraphicsJobs) + std::size(standin::kPaletteJobs)
                ? FileKind::Palette
                : FileKind::TisMap;
        EXPECT_EQ(jobs[i]->file, holds);
        EXPECT_EQ(std::string(jobs[i]->path), want[i].path);
        EXPECT_EQ(jobs[i]->size, want[i].size);
        EXPECT_EQ(static_cast<uint32_t>(jobs[i]->offset), want[i].offset);
    }
}

// The size a render job is given is the size figure of the job that writes
// its graphics file.
int32_t standin_graphics_size(const char* gfx) {
    for (const standin::ExtractJob& job : standin::kGraphicsJobs)
        if (std::string(job.path) == gfx) return job.size;
    return -1;
}

TEST(ProgramTables, RenderJobsAreTheStandinsInOrder) {
    ASSERT_EQ(std::size(standin::kRenderJobs), 21u);
    ASSERT_EQ(std::size(kTileSetCatalogue), std::size(standin::kRenderJobs));
    for (size_t i = 0; i < std::size(kTileSetCatalogue); i++) {
        const RenderJob& job = kTileSetCatalogue[i];
        const standin::RenderJob& want = standin::kRenderJobs[i];
        SCOPED_TRACE(want.folder);
        EXPECT_EQ(std::string(job.sz_imagefolder),
                  std::string("Resources/Tilesets/") + want.folder + "/");
        EXPECT_EQ(std::string(job.sz_tileset_filename), want.tis);
        EXPECT_EQ(std::string(job.sz_graphics_filename), want.gfx);
        EXPECT_EQ(std::string(job.sz_pallete_filename), want.pal);
        EXPECT_EQ(job.tileset_numtiles, want.last_tile);
        EXPECT_EQ(job.gfx_filesize, standin_graphics_size(want.gfx));
    }
}

}  // namespace
