// The summary line's numbers and words.
#include "app/run_summary.h"

#include <gtest/gtest.h>

namespace {

TEST(RunSummary, CountsTakeTheirOwnNumberAndWord) {
    // The first row's five counts all differ, so a count printed in another's place fails; 5026
    // also needs its comma. The rows of 1 and 0 pin the singular and the plural for none.
    const struct {
        int graphics_sets, palettes, tis_maps;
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
        // A fresh tally for each row keeps counts from carrying over.
        RunTally tally;
        tally.graphics_sets = c.graphics_sets;
        tally.palettes = c.palettes;
        tally.tis_maps = c.tis_maps;
        tally.images = c.images;
        tally.tile_sets_skipped = c.skipped;
        // The whole sentence is compared, so order and punctuation count too.
        EXPECT_EQ(summary_line(tally), c.line);
    }
}

}  // namespace
