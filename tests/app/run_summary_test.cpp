// The summary line's numbers and words.
#include "app/run_summary.h"

#include <gtest/gtest.h>

namespace {

TEST(RunSummary, CountsTakeTheirOwnNumberAndWord) {
    const struct {
        int graphics_sets, palettes, tile_maps;
        long images;
        int skipped;
        const char* line;
    } cases[] = {
        {18, 41, 13, 5026, 5,
         "Wrote 18 graphics sets, 41 palettes, 13 tile maps and 5,026 images; 5 tile sets "
         "skipped."},
        {1, 1, 1, 1, 1,
         "Wrote 1 graphics set, 1 palette, 1 tile map and 1 image; 1 tile set skipped."},
        {0, 0, 0, 0, 0,
         "Wrote 0 graphics sets, 0 palettes, 0 tile maps and 0 images; 0 tile sets skipped."},
    };
    for (const auto& c : cases) {
        ExtractionReport extracted;
        extracted.graphics_sets = c.graphics_sets;
        extracted.palettes = c.palettes;
        extracted.tile_maps = c.tile_maps;
        RenderReport rendered;
        rendered.images_written = c.images;
        rendered.skipped = c.skipped;
        EXPECT_EQ(summary_line(extracted, rendered), c.line);
    }
}

}  // namespace
