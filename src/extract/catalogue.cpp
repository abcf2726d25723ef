/*
 * Walks a fixed table of headings and jobs from top to bottom: headings are printed, jobs go to
 * the decompressor or the byte copier, and a job's failure text follows its bar. One flag,
 * row_full, carries over from item to item and tells whether the cursor stands at the end of a
 * filled row. Each job leaves its path in one of two lists and a JobRecord that points back into
 * the table. The order of the table's lines is thus both the console order and the order of the
 * report, and the label widths are checked while compiling.
 */
#include "extract/catalogue.h"

#include <cstdio>
#include <utility>

#include "base/console_colour.h"
#include "base/console_rows.h"
#include "base/path_text.h"
#include "extract/copy_job.h"
#include "extract/decompress_job.h"
#include "extract/progress_bar.h"

namespace {

// A heading has no file, so its path is null and its size and offset are zero; code that walks the
// table must test kind before it uses path. The text carries its own line breaks, because the run
// prints it with fputs, which adds none.
constexpr CatalogueItem heading(const char* text) {
    return {JobKind::Heading, FileKind::None, text, nullptr, 0, 0};
}

// A job, by what its file holds.
constexpr CatalogueItem graphics(JobKind kind, const char* label, const char* path, int32_t size,
                                 int32_t offset) {
    // The meaning of size follows kind: Jungles, a Decompress job, has its output pre-sized to
    // 27968 bytes, while Ship Deck, a Copy job with 33951, yields 33952. Changing a line's kind
    // therefore means working out its size again.
    return {kind, FileKind::Graphics, label, path, size, offset};
}

// The palettes in the table are Copy jobs of size 255, so each takes 256 bytes: Orv Splash reads
// 0x39B4A3 through 0x39B5A2. Ranges may overlap, as each job fills a file of its own: K. I. Inc. 2
// ends at 0x39CD82, past the start of K. I. Inc. 1 at 0x39CD63.
constexpr CatalogueItem palette(JobKind kind, const char* label, const char* path, int32_t size,
                                int32_t offset) {
    return {kind, FileKind::Palette, label, path, size, offset};
}

// The three job helpers differ only in the FileKind they set, so the helper a line calls decides
// how its file is sorted later, not the heading above it or the extension in its path.
constexpr CatalogueItem tis_map(JobKind kind, const char* label, const char* path, int32_t size,
                                int32_t offset) {
    return {kind, FileKind::TisMap, label, path, size, offset};
}

}  // namespace

// The two introduction-screen palettes get files of their own, so that no
// palette is lost and Kong's Cabin keeps its own bytes. One job to a line.
// clang-format off
constexpr CatalogueItem kExtractionCatalogue[] = {
    heading("\nDecompressing and extracting graphics. Progress:\n"),
    heading(kUnderscoreRule.text),
    heading("\n\nLevels\n"),
    heading(kDashRule.text),
    graphics(JobKind::Decompress, "Jungles:      ", "GFX Files/Levels/Jungles.GFX", 27968, 0x158FC0),
    graphics(JobKind::Decompress, "Caves:        ", "GFX Files/Levels/Caves.GFX", 28064, 0x1C0000),
    graphics(JobKind::Decompress, "Mine Shafts:  ", "GFX Files/Levels/Mine Shafts.GFX", 23392, 0x2417F0),
    graphics(JobKind::Decompress, "Mines:        ", "GFX Files/Levels/Mines.GFX", 24704, 0x250000),
    graphics(JobKind::Decompress, "Factories:    ", "GFX Files/Levels/Factories.GFX", 29056, 0x2B0000),
    graphics(JobKind::Decompress, "Water Corals: ", "GFX Files/Levels/Water Corals.GFX", 17120, 0x3A842F),
    graphics(JobKind::Decompress, "Temples:      ", "GFX Files/Levels/Temples.GFX", 20000, 0x273BDE),
    graphics(JobKind::Decompress, "Snow Glaciers:", "GFX Files/Levels/Snow Glaciers.GFX", 27296, 0x3A219E),
    graphics(JobKind::Decompress, "Ice Caves:    ", "GFX Files/Levels/Ice Caves.GFX", 32320, 0x180000),
    graphics(JobKind::Decompress, "Mine Carts:   ", "GFX Files/Levels/Mine Carts.GFX", 25216, 0x1D9CCE),
    graphics(JobKind::Decompress, "Tree Towns:   ", "GFX Files/Levels/Tree Towns.GFX", 19136, 0x310000),
    graphics(JobKind::Decompress, "Forests:      ", "GFX Files/Levels/Forests.GFX", 32480, 0x231180),
    graphics(JobKind::Copy, "Ship Deck:    ", "GFX Files/Levels/Ship Deck.GFX", 33951, 0xF0000),
    graphics(JobKind::Decompress, "Boss Lairs:   ", "GFX Files/Levels/Boss Lairs.GFX", 22624, 0x88864),
    graphics(JobKind::Copy, "Map Icons:    ", "GFX Files/Map/Map Icons.GFX", 7167, 0x20000),
    graphics(JobKind::Copy, "Temple BG:    ", "GFX Files/Backgrounds/Temple BG.GFX", 5293, 0x14EB52),
    graphics(JobKind::Copy, "Banana Hoard: ", "GFX Files/Backgrounds/Banana Hoard.GFX", 7967, 0xC64DE),
    graphics(JobKind::Copy, "Millstones:   ", "GFX Files/Enemies/Millstones.GFX", 8895, 0x1BCCD2),
    heading("\nExtracting palletes. Progress:\n"),
    heading(kUnderscoreRule.text),
    heading("\n"),
    heading("\nIntroduction Screens\n"),
    heading(kDashRule.text),
    palette(JobKind::Copy, "Orv Splash:   ", "PAL Files/Introduction Screens/Orv Splash.PAL", 255, 0x39B4A3),
    palette(JobKind::Copy, "File Select:  ", "PAL Files/Introduction Screens/File Select.PAL", 255, 0x39D563),
    heading("\nLevels\n"),
    heading(kDashRule.text),
    palette(JobKind::Copy, "Jungles:      ", "PAL Files/Levels/Jungles.PAL", 255, 0x39A1DC),
    palette(JobKind::Copy, "Kong's Cabin: ", "PAL Files/Levels/Kong's Cabin.PAL", 255, 0x39D683),
    palette(JobKind::Copy, "Caves\\Brown:  ", "PAL Files/Levels/Caves - Brown.PAL", 255, 0x39A01C),
    palette(JobKind::Copy, "Caves\\Green:  ", "PAL Files/Levels/Caves - Green.PAL", 255, 0x39AE65),
    palette(JobKind::Copy, "Caves\\Purple: ", "PAL Files/Levels/Caves - Purple.PAL", 255, 0x39AF65),
    palette(JobKind::Copy, "Mine Shafts:  ", "PAL Files/Levels/Mine Shafts.PAL", 255, 0x39A2DC),
    palette(JobKind::Copy, "Mines\\Normal: ", "PAL Files/Levels/Mines - Normal.PAL", 255, 0x399A14),
    palette(JobKind::Copy, "Mines\\Misty:  ", "PAL Files/Levels/Mines - Misty.PAL", 255, 0x39A3DC),
    palette(JobKind::Copy, "Factories:    ", "PAL Files/Levels/Factories.PAL", 255, 0x39B0A3),
    palette(JobKind::Copy, "Corals\\Normal:", "PAL Files/Levels/Water Corals - Normal.PAL", 255, 0x399C1C),
    palette(JobKind::Copy, "Corals\\Blue:  ", "PAL Files/Levels/Water Corals - Blue.PAL", 255, 0x399D1C),
    palette(JobKind::Copy, "Corals\\Red:   ", "PAL Files/Levels/Water Corals - Red.PAL", 255, 0x399E1C),
    palette(JobKind::Copy, "Corals\\Foggy: ", "PAL Files/Levels/Water Corals - Foggy.PAL", 255, 0x399F1C),
    palette(JobKind::Copy, "Temples:      ", "PAL Files/Levels/Temples.PAL", 255, 0x39B3A3),
    palette(JobKind::Copy, "Snow Glaciers:", "PAL Files/Levels/Snow Glaciers.PAL", 255, 0x399B1C),
    palette(JobKind::Copy, "Ice Caves:    ", "PAL Files/Levels/Ice Caves.PAL", 255, 0x39C723),
    palette(JobKind::Copy, "Ice Gradient: ", "PAL Files/Levels/Ice Cave Gradient Data.PAL", 255, 0x39C723),
    palette(JobKind::Copy, "Trees\\Normal: ", "PAL Files/Levels/Tree Towns - Brown.PAL", 255, 0x39B2A3),
    palette(JobKind::Copy, "Trees\\Purple: ", "PAL Files/Levels/Tree Towns - Purple.PAL", 255, 0x39B1A3),
    palette(JobKind::Copy, "Forests:      ", "PAL Files/Levels/Forests.PAL", 255, 0x39C623),
    palette(JobKind::Copy, "Ship Deck:    ", "PAL Files/Levels/Ship Deck.PAL", 255, 0x39D363),
    palette(JobKind::Copy, "Boss Lairs:   ", "PAL Files/Levels/Boss Lairs.PAL", 255, 0x39CE63),
    heading("\nService Stops\n"),
    heading(kDashRule.text),
    palette(JobKind::Copy, "Cranky:       ", "PAL Files/Service Stops/Cranky's Cabin.PAL", 255, 0x39BCA3),
    palette(JobKind::Copy, "Candy:        ", "PAL Files/Service Stops/Candy's Save Point.PAL", 255, 0x39BAC7),
    palette(JobKind::Copy, "Funky:        ", "PAL Files/Service Stops/Funky's Flights.PAL", 255, 0x39B987),
    heading("\nMap Screen\n"),
    heading(kDashRule.text),
    palette(JobKind::Copy, "DK Isle:      ", "PAL Files/Map Screen/DK Isle.PAL", 255, 0x39BE03),
    palette(JobKind::Copy, "Map Objects:  ", "PAL Files/Map Screen/Map Objects.PAL", 255, 0x39BF03),
    palette(JobKind::Copy, "K. Jungle 1:  ", "PAL Files/Map Screen/Kongo Jungle 1.PAL", 255, 0x39C103),
    palette(JobKind::Copy, "K. Jungle 2:  ", "PAL Files/Map Screen/Kongo Jungle 2.PAL", 255, 0x39C003),
    palette(JobKind::Copy, "M. Mines 1:   ", "PAL Files/Map Screen/Monkey Mines 1.PAL", 255, 0x39C523),
    palette(JobKind::Copy, "M. Mines 2:   ", "PAL Files/Map Screen/Monkey Mines 2.PAL", 255, 0x39C423),
    palette(JobKind::Copy, "V. Valley 1:  ", "PAL Files/Map Screen/Vine Valley 1.PAL", 255, 0x39D043),
    palette(JobKind::Copy, "V. Valley 2:  ", "PAL Files/Map Screen/Vine Valley 2.PAL", 255, 0x39CF43),
    palette(JobKind::Copy, "G. Glacier 1: ", "PAL Files/Map Screen/Gorilla Glacier 1.PAL", 255, 0x39C323),
    palette(JobKind::Copy, "G. Glacier 2: ", "PAL Files/Map Screen/Gorilla Glacier 2.PAL", 255, 0x39C223),
    palette(JobKind::Copy, "K. I. Inc. 1: ", "PAL Files/Map Screen/Kremkrock Industries Inc 1.PAL", 255, 0x39CD63),
    palette(JobKind::Copy, "K. I. Inc. 2: ", "PAL Files/Map Screen/Kremkrock Industries Inc 2.PAL", 255, 0x39CC83),
    palette(JobKind::Copy, "C. Caverns 1: ", "PAL Files/Map Screen/Chimp Caverns 1.PAL", 255, 0x39D243),
    palette(JobKind::Copy, "C. Caverns 2: ", "PAL Files/Map Screen/Chimp Caverns 2.PAL", 255, 0x39D143),
    heading("\nExtracting Tile Set Data. Progress:\n"),
    heading(kUnderscoreRule.text),
    heading("\n"),
    heading("\nLevels\n"),
    heading(kDashRule.text),
    tis_map(JobKind::Copy, "Jungles:      ", "TIS Files/Jungles.TIS", 18752, 0x19A3C0),
    tis_map(JobKind::Copy, "Caves:        ", "TIS Files/Caves.TIS", 13952, 0x1ABF00),
    tis_map(JobKind::Copy, "Mine Shafts:  ", "TIS Files/Mine Shafts.TIS", 8096, 0xBE040),
    tis_map(JobKind::Copy, "Mines:        ", "TIS Files/Mines.TIS", 11168, 0x1BA0CC),
    tis_map(JobKind::Copy, "Mine Carts:   ", "TIS Files/Mine Carts.TIS", 7392, 0x26A188),
    tis_map(JobKind::Copy, "Factories:    ", "TIS Files/Factories.TIS", 6848, 0x226200),
    tis_map(JobKind::Copy, "Temples:      ", "TIS Files/Temples.TIS", 9344, 0x2C7E28),
    tis_map(JobKind::Copy, "Snow Glaciers:", "TIS Files/Snow Glaciers.TIS", 12384, 0x20AAD6),
    tis_map(JobKind::Copy, "Ice Caves:    ", "TIS Files/Ice Caves.TIS", 12576, 0x213BE5),
    tis_map(JobKind::Copy, "Tree Towns:   ", "TIS Files/Tree Towns.TIS", 4128, 0x35200),
    tis_map(JobKind::Copy, "Forests:      ", "TIS Files/Forests.TIS", 12480, 0x3BD00),
    tis_map(JobKind::Copy, "Ship Deck:    ", "TIS Files/Ship Deck.TIS", 4000, 0x230200),
    tis_map(JobKind::Copy, "Boss Lairs:   ", "TIS Files/Boss Lairs.TIS", 3904, 0x3EFA0),
};
// clang-format on
const size_t kExtractionCatalogueSize =
    sizeof kExtractionCatalogue / sizeof kExtractionCatalogue[0];

namespace {

// Every label is as wide, so the blocks of every bar start in one column
// and a full bar ends its row.
constexpr bool labels_fill_their_columns() {
    // Evaluated by the static_assert below, so a label of the wrong width stops the build instead
    // of shifting a bar on the console. This needs the table to stay constexpr.
    for (const CatalogueItem& item : kExtractionCatalogue) {
        if (item.kind == JobKind::Heading) continue;
        // The test is for equality, so a label that is too long fails as well as a short one. A
        // doubled backslash in the source counts once: "Caves\\Brown:  " has 14 characters. The
        // two spaces that progress_start prints after the label are not part of this width.
        if (console_columns(item.text) != kLabelColumns) return false;
    }
    return true;
}
static_assert(labels_fill_their_columns());

}  // namespace

// A failed job does not stop the pass: it is recorded and the next item runs, so written and
// not_written together hold as many paths as jobs has records. The jobs share the output buffer
// and other global state, so they must run one after another.
ExtractionReport run_extraction_catalogue() {
    ExtractionReport report;
    // A rule or a full bar fills its row with no line break of its own, as on
    // an 80-column console; the next text ends the row unless it starts with
    // a line break itself, so a wider terminal or a log reads the same.
    bool row_full = false;
    // The range-for works because the array's length is known here; the header declares the array
    // without one, so code elsewhere has to count with kExtractionCatalogueSize.
    for (const CatalogueItem& item : kExtractionCatalogue) {
        // After the underscore rule, "\n\nLevels\n" brings its own break and none is added. After
        // the dash rule, the label "Jungles:" starts with a letter, so a break is printed first.
        // This has to come before the job runs, because the job prints its label itself.
        if (row_full && item.text[0] != '\n') std::fputs("\n", stdout);
        // Headings must leave the loop before the job code: their null path cannot be turned into
        // a std::string for the report.
        if (item.kind == JobKind::Heading) {
            std::fputs(item.text, stdout);
            // Set anew for each heading, so a short one such as "\nLevels\n" clears the flag that
            // a full bar left behind, and the rule after it gets no extra break.
            row_full = console_columns(item.text) == kConsoleColumns;
            continue;
        }
        // The record keeps the address of the table's own line, which lives as long as the
        // program. The loop variable must stay a reference, since the address of a copy would
        // dangle after the iteration.
        JobRecord record{&item, {}};
        // Both functions draw the bar and save or drop the file before they return, so the result
        // is final here. Whatever is not Decompress is copied, so a new JobKind would run as a
        // copy until this choice is extended.
        record.result = item.kind == JobKind::Decompress
                            ? EXTRACT_GRAPHICS(item.text, item.path, item.size, item.offset)
                            : EXTRACTGFXDIRECT(item.text, item.path, item.size, item.offset);
        // Printed after the job because the text depends on how far the bar got: a full bar needs
        // a line break before the message. The temporary string lives until the end of the
        // statement, so c_str() stays valid for the call.
        std::fputs(in_error_colour(job_failure_text(record.result)).c_str(), stdout);
        // A job that failed has ended its row with its line.
        row_full = record.result.written() && record.result.bars == kBarBlocks;
        // An interrupted run still shows every job that finished.
        std::fflush(stdout);
        (record.result.written() ? report.written : report.not_written).emplace_back(item.path);
        // Moved last, since the lines above still read record.result. Headings take no place in
        // jobs: Jungles is the fifth item of the table but jobs[0].
        report.jobs.push_back(std::move(record));
    }
    // After a failure the positions in written no longer match those in jobs, so a path is matched
    // to its result through the record's job pointer, not by index.
    return report;
}
