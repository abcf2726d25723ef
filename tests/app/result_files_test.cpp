// The manifest's labels, the overview page's escaping and links, and the
// closing lines that name the result files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/manifest.h"
#include "app/overview_page.h"
#include "app/run_summary.h"

namespace {

// The manifest as a run makes it: the summary its tally. No map was made.
Manifest manifest_of(const ImageIdentity& image, const ExtractionReport& extracted,
                     const RenderReport& rendered, const PaletteExports& palettes,
                     const GraphicsSheets& tile_sheets, int extra_files) {
    const TiledMaps maps;
    // The same reports go to the tally and to the manifest, so the summary and the entries
    // describe one run. What extra_files counts is added to the tally's files: with 5 files from
    // the palette export and 2 extra, the summary says 7.
    return make_manifest(image, extracted, rendered, palettes, tile_sheets, maps,
                         tally_run(extracted, rendered, palettes, tile_sheets, maps), extra_files);
}

// What is cut is the run of blanks, dots and colon at the end of a label. The same characters
// further in are part of the name: "K. Jungle 1:  " keeps the dot after its K, and "Caves, Brown .
// . ." keeps its comma.
TEST(Manifest, LabelsLoseTheirColonDotsAndBlanks) {
    const struct {
        const char* label;
        const char* plain;
    } cases[] = {
        {"Jungles:      ", "Jungles"},          {"Snow Glaciers:", "Snow Glaciers"},
        {"Caves\\Brown:  ", "Caves\\Brown"},    {"K. Jungle 1:  ", "K. Jungle 1"},
        {"Caves, Brown . . .", "Caves, Brown"}, {"Ship Deck . . .", "Ship Deck"},
    };
    for (const auto& c : cases) EXPECT_EQ(plain_label(c.label), c.plain) << c.label;
    // The checksum is text of eight lower-case hex digits, so leading zeros must stay: 0xABCD
    // without them would be only "abcd".
    EXPECT_EQ(crc32_text(0x0000ABCD), "0000abcd");
}

// A path of any bytes still makes a manifest of valid UTF-8: control
// characters as JSON escapes, a byte that is not UTF-8 as U+FFFD.
TEST(Manifest, IsValidUtf8WhateverAPathHolds) {
    ImageIdentity image;
    // One byte for each rule: 0x1B is a control character that is valid UTF-8 but not allowed raw
    // in a JSON string, and 0xFF can never occur in UTF-8 at all.
    image.path = "/nowhere/evil\x1b[2J\xff.smc";
    const std::string text = manifest_text(manifest_of(image, ExtractionReport{}, RenderReport{},
                                                       PaletteExports{}, GraphicsSheets{}, 0));
    // The escape is six plain characters in the text, while the replacement is the three bytes EF
    // BF BD, which are U+FFFD in UTF-8. The closing quote in the search shows that nothing after
    // the bad byte was lost.
    EXPECT_NE(text.find("nowhere/evil\\u001b[2J\xEF\xBF\xBD.smc\""), std::string::npos) << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    // Finding the two replacements does not prove that the rest is well formed, so the whole text
    // is also put through the JSON parser.
    EXPECT_TRUE(Manifest::accept(text));
}

// The page's text is escaped as base's markup_text (tested there).
TEST(OverviewPage, TextIsEscapedAndLinksArePercentEncoded) {
    // Both kinds of quote mark are escaped as well as the angle brackets, so the result can stand
    // inside an attribute and not just between tags.
    EXPECT_EQ(html_text("\"Kong's\" <b>"), "&quot;Kong&#39;s&quot; &lt;b&gt;");

    // Slashes stay, since they part the folders of a relative link. A raw # or ? would end the
    // path early, and a raw % would be read as the start of an escape, so it becomes %25. Letters
    // outside ASCII are encoded byte by byte: the two bytes C3 A9 give %C3%A9.
    const struct {
        const char* path;
        const char* url;
    } paths[] = {{"Resources/Sheets/Caves - Brown.png", "Resources/Sheets/Caves%20-%20Brown.png"},
                 {"Resources/Palettes/Levels/Kong's Cabin.png",
                  "Resources/Palettes/Levels/Kong%27s%20Cabin.png"},
                 {"a#b?c\"d&e%f.png", "a%23b%3Fc%22d%26e%25f.png"},
                 {"\xC3\xA9t\xC3\xA9.png", "%C3%A9t%C3%A9.png"}};
    for (const auto& c : paths) EXPECT_EQ(url_path(c.path), c.url);
}

// A failed job is named by what the catalogue says its file holds, whatever
// the file is called.
TEST(OverviewPage, NamesAFailedJobByWhatItsFileHolds) {
    // The extensions mislead on purpose: a palette is called .GFX and a tile map .PAL, so a kind
    // guessed from the path would come out wrong in the checks below.
    const CatalogueItem jobs[] = {
        {JobKind::Decompress, FileKind::Graphics, "G:", "odd/g.bin", 1, 2},
        {JobKind::Copy, FileKind::Palette, "P:", "odd/p.GFX", 1, 2},
        {JobKind::Copy, FileKind::TisMap, "T:", "odd/t.PAL", 1, 2},
    };
    ExtractionReport extracted;
    JobResult failed;
    failed.end = JobEnd::NotWritten;
    failed.message = "Failed.";
    // The report keeps a pointer to the catalogue item, not a copy. The loop variable must
    // therefore be a reference into jobs, and jobs must outlive the report; a copy made for each
    // turn would leave the pointer dangling.
    for (const CatalogueItem& job : jobs) extracted.jobs.push_back({&job, failed});
    RenderReport rendered;
    rendered.jobs.resize(kTileSetJobCount);
    const Manifest m =
        manifest_of(ImageIdentity{}, extracted, rendered, PaletteExports{}, GraphicsSheets{}, 0);
    // Jobs appear in the manifest in the order they were pushed, so index 0 is G, 1 is P and 2 is
    // T.
    EXPECT_EQ(m[kJobsKey][0][kHoldsKey], "graphics");
    EXPECT_EQ(m[kJobsKey][1][kHoldsKey], "palette");
    EXPECT_EQ(m[kJobsKey][2][kHoldsKey], "tile_map");
    const std::string page = overview_page(m);
    // The words before the label follow from the holds key, and the label has lost its colon: "G:"
    // of a graphics job is shown as "Graphics set G".
    for (const char* shown : {"<b>Graphics set G</b> (odd/g.bin)", "<b>Palette P</b> (odd/p.GFX)",
                              "<b>Tile map T</b> (odd/t.PAL)"}) {
        EXPECT_NE(page.find(shown), std::string::npos) << shown;
    }
}

// Every text the page shows comes from the run and is escaped: the title of
// the image, a job's label, file and failure line, a sheet's name and path,
// a graphics set's name and paths and why a tile sheet was not written.
TEST(OverviewPage, ShowsTheRunsTextsOnlyEscaped) {
    ImageIdentity image;
    // The two paths differ in their folder, /nowhere/ against ../, so the last text looked for
    // below can tell which of them the page shows.
    image.path = "/nowhere/<img src=x>.smc";
    image.given = "../<img src=x>.smc";
    image.title = "<b>TITLE</b>";
    // This label also ends in a colon and blanks, so it has to be both trimmed and escaped: it is
    // expected as "Evil&lt;i&gt;".
    const CatalogueItem job{
        JobKind::Copy, FileKind::Graphics, "Evil<i>:      ", "GFX Files/<i>.GFX", 1, 2};
    ExtractionReport extracted;
    JobResult failed;
    failed.end = JobEnd::NotWritten;
    failed.message = "<script>alert('x')</script>";
    extracted.jobs.push_back({&job, failed});
    RenderReport rendered;
    // The place in this list decides which tile set an entry stands for: the 17 images given to
    // index 1 below are expected under the name "Caves - Brown".
    rendered.jobs.resize(kTileSetJobCount);
    rendered.jobs[0].outcome = TileSetOutcome::Failed;
    rendered.jobs[0].message = "Failed: \"<&>\"";
    rendered.jobs[1].images_written = 17;
    // The quote mark and bracket in this path would close the src or href attribute and open a tag
    // if they were written raw. In a link they must come out percent-encoded, as %22 and %3E, not
    // as entities.
    rendered.jobs[1].sheet = "Resources/Sheets/a\"><script>.png";
    rendered.jobs[1].tsx = "Resources/Sheets/a\"><script>.tsx";
    GraphicsSheets tile_sheets;
    // The order is the graphics file, the set's name, the sheet, the tileset and the tile count.
    // The folder <u> is also a text of the run, since the page uses it as the heading of a group.
    tile_sheets.written.push_back({"GFX Files/<u>/<i>.GFX", "<i>", "Resources/Tiles/<u>/<i>.png",
                                   "Resources/Tiles/<u>/<i>.tsx", 3});
    // After the paths come whether the sheet was skipped, the line that says why, and the files
    // written before the failure, here none.
    tile_sheets.failed.push_back({{"GFX Files/<u>/<s>.GFX", "<s>", "", "", 0},
                                  false,
                                  "Failed: \"<s>.png\" could not be written",
                                  {}});
    const std::string page =
        overview_page(manifest_of(image, extracted, rendered, PaletteExports{}, tile_sheets, 0));

    // The tag is searched without its closing bracket, so that one with attributes would be found
    // too. The tags <b> and <u> get no such check; the page itself uses <b> around the names in
    // its failure list.
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("<i>"), std::string::npos);
    EXPECT_EQ(page.find("<img src=x>"), std::string::npos);
    // Absence alone would also hold if the page dropped these texts, so each must be present in
    // its escaped form. One name can need two forms: <i> is %3Ci%3E in the src of its sheet and
    // &lt;i&gt; in the alt text and caption beside it.
    for (const char* shown :
         {"&lt;b&gt;TITLE&lt;/b&gt;",
          "<b>Graphics set Evil&lt;i&gt;</b> (GFX Files/&lt;i&gt;.GFX): ",
          "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;", "Failed: &quot;&lt;&amp;&gt;&quot;",
          "<img src=\"Resources/Sheets/a%22%3E%3Cscript%3E.png\" width=\"1024\" height=\"128\"",
          "<a href=\"Resources/Sheets/a%22%3E%3Cscript%3E.tsx\">", "Caves - Brown, 17 images",
          "<h3>&lt;u&gt;</h3>",
          "<img src=\"Resources/Tiles/%3Cu%3E/%3Ci%3E.png\" width=\"256\" "
          "height=\"16\" alt=\"&lt;i&gt;\"><figcaption>&lt;i&gt;, 3 tiles",
          "<b>Tile sheet &lt;s&gt;</b> (GFX Files/&lt;u&gt;/&lt;s&gt;.GFX): <span "
          "class=\"message\">Failed: &quot;&lt;s&gt;.png&quot;",
          // The image as the command line named it.
          "<td>../&lt;img src=x&gt;.smc</td>"}) {
        EXPECT_NE(page.find(shown), std::string::npos) << shown;
    }
}

// A palette export that failed is in the record with its line and the file
// it wrote before; one the export did not reach is there as skipped; the
// summary counts both, and the page lists them with the other failures (the
// palettes not reached in one item) and shows only the swatches written.
TEST(Manifest, RecordsEveryPaletteExportAndEveryFileItWrote) {
    // The five paths are the source palette, then the .gpl, the .png, the second .pal, which the
    // manifest lists as jasc, and the .act.
    PaletteExports palettes;
    palettes.written.push_back({"PAL Files/Levels/A.PAL", "Resources/Palettes/Levels/A.gpl",
                                "Resources/Palettes/Levels/A.png",
                                "Resources/Palettes/Levels/A.pal",
                                "Resources/Palettes/Levels/A.act"});
    // B and C have all their paths filled in although most of those files are never written. The
    // manifest must go by the list of files written, not by which paths are set.
    const PaletteExport b{"PAL Files/Levels/B.PAL", "Resources/Palettes/Levels/B.gpl",
                          "Resources/Palettes/Levels/B.png", "Resources/Palettes/Levels/B.pal",
                          "Resources/Palettes/Levels/B.act"};
    const PaletteExport c{"PAL Files/Map Screen/C.PAL", "Resources/Palettes/Map Screen/C.gpl",
                          "Resources/Palettes/Map Screen/C.png",
                          "Resources/Palettes/Map Screen/C.pal",
                          "Resources/Palettes/Map Screen/C.act"};
    // The export stopped at B's .png, after its .gpl was on the disk, so the .gpl is the one file
    // in its list.
    palettes.failed.push_back(
        {b,
         false,
         "Failed: \"Resources/Palettes/Levels/B.png\" could not be written (Is a directory).",
         {b.gpl}});
    // The flag true makes this a skip and not a failure; it decides the status, which summary
    // figure goes up, and where the page lists it.
    palettes.failed.push_back({c, true, "Skipped: the export ended at an earlier file.", {}});
    palettes.files_written = 5;  // A's four and B's .gpl, as the export counts them
    RenderReport rendered;
    const Manifest m =
        manifest_of(ImageIdentity{}, ExtractionReport{}, rendered, palettes, GraphicsSheets{}, 2);

    // This one is an ASSERT because the checks below index the list, which must not happen if it
    // is shorter.
    ASSERT_EQ(m["palettes"].size(), 3u);
    using Entry = Manifest;  // keys compared in their order too
    // A finished export has all its paths and an empty message. The comparison is of the whole
    // object, so a missing, extra or moved key fails.
    EXPECT_EQ(m["palettes"][0], (Entry{{"pal", "PAL Files/Levels/A.PAL"},
                                       {"gpl", "Resources/Palettes/Levels/A.gpl"},
                                       {"png", "Resources/Palettes/Levels/A.png"},
                                       {"jasc", "Resources/Palettes/Levels/A.pal"},
                                       {"act", "Resources/Palettes/Levels/A.act"},
                                       {"status", "ok"},
                                       {"message", ""}}));
    // The png, jasc and act keys are absent, not empty: a path in the record means that the file
    // was written.
    EXPECT_EQ(m["palettes"][1], (Entry{{"pal", "PAL Files/Levels/B.PAL"},
                                       {"gpl", "Resources/Palettes/Levels/B.gpl"},
                                       {"status", "failed"},
                                       {"message", palettes.failed[0].message}}));
    EXPECT_EQ(m["palettes"][2],
              (Entry{{"pal", "PAL Files/Map Screen/C.PAL"},
                     {"status", "skipped"},
                     {"message", "Skipped: the export ended at an earlier file."}}));
    // No extraction job is in this run, yet the job figures are 1, 1 and 1: they are the exports
    // A, B and C. The files are 5 from the export plus the 2 extra, which makes 7. The figure
    // palettes_extracted stays 0, since it counts palettes taken out of the image and not exports
    // of them.
    EXPECT_EQ(m["summary"], Manifest::parse(R"({"jobs_ok": 1, "jobs_failed": 1,
                  "jobs_skipped": 1, "files_written": 7, "everything_extracted": false,
                  "graphics_sets_extracted": 0, "palettes_extracted": 0,
                  "tile_maps_extracted": 0, "level_tile_images": 0, "level_sheets": 0,
                  "grey_tile_sheets": 0, "coloured_tile_sheets": 0, "tiled_maps": 0,
                  "tiled_tilesets": 0, "palette_files": 5})"));

    const std::string page = overview_page(m);
    EXPECT_NE(page.find("<li><b>Palette export B</b> (PAL Files/Levels/B.PAL): <span "
                        "class=\"message\">Failed: "
                        "&quot;Resources/Palettes/Levels/B.png&quot; could not be written (Is a "
                        "directory).</span></li>"),
              std::string::npos);
    EXPECT_NE(page.find("<li><b>Palette export of 1 more palette</b> (PAL Files/Map "
                        "Screen/C.PAL): <span class=\"message\">Skipped: the export ended at "
                        "an earlier file.</span>"),
              std::string::npos);
    EXPECT_NE(page.find("src=\"Resources/Palettes/Levels/A.png\""), std::string::npos);
    // The quote mark in the search matters. B's failure line does name B.png, but there the mark
    // after it is escaped as &quot;, so a raw one could only come from an attribute that links the
    // swatch.
    EXPECT_EQ(page.find("B.png\""), std::string::npos);
    // C is the one palette of that folder and has no swatch, so the folder gets no heading either.
    EXPECT_EQ(page.find("<h3>Map Screen</h3>"), std::string::npos);
}

// Tile sheets are recorded as palette exports are: each with its status and
// line, a failed one with the file it wrote; the page shows only the sheets
// whose tileset was written too, and lists the others with the failures and
// skips.
TEST(Manifest, RecordsEveryTileSheetAndTheFileOfAFailedOne) {
    GraphicsSheets sheets;
    sheets.written.push_back({"GFX Files/Map/Map Icons.GFX", "Map Icons",
                              "Resources/Tiles/Map/Map Icons.png",
                              "Resources/Tiles/Map/Map Icons.tsx", 224});
    // Third has a tile count of 18, but its entry below carries no tiles key: the count is
    // recorded for a finished sheet.
    const GraphicsSheet third{"GFX Files/Enemies/Third.GFX", "Third",
                              "Resources/Tiles/Enemies/Third.png",
                              "Resources/Tiles/Enemies/Third.tsx", 18};
    const GraphicsSheet last{"GFX Files/Enemies/Last.GFX", "Last",
                             "Resources/Tiles/Enemies/Last.png", "Resources/Tiles/Enemies/Last.tsx",
                             0};
    // Here the sheet was written and its tileset was not, the case in which a .png on the disk
    // must still be kept off the page.
    sheets.failed.push_back(
        {third,
         false,
         "Failed: \"Resources/Tiles/Enemies/Third.tsx\" could not be written (Is a directory).",
         {third.png}});
    sheets.failed.push_back({last, true, "Skipped: the export ended at an earlier file.", {}});
    sheets.files_written = 3;  // Map Icons' two and Third's .png
    const Manifest m = manifest_of(ImageIdentity{}, ExtractionReport{}, RenderReport{},
                                   PaletteExports{}, sheets, 2);

    using Entry = Manifest;
    ASSERT_EQ(m["tile_sheets"].size(), 3u);
    // The palettes key is there in all three entries, as an empty array when there is nothing to
    // list, so a reader of the manifest need not test for it.
    EXPECT_EQ(m["tile_sheets"][0], (Entry{{"set", "Map Icons"},
                                          {"gfx", "GFX Files/Map/Map Icons.GFX"},
                                          {"tiles", 224},
                                          {"png", "Resources/Tiles/Map/Map Icons.png"},
                                          {"tsx", "Resources/Tiles/Map/Map Icons.tsx"},
                                          {"status", "ok"},
                                          {"message", ""},
                                          {"palettes", Manifest::array()}}));
    EXPECT_EQ(m["tile_sheets"][1], (Entry{{"set", "Third"},
                                          {"gfx", "GFX Files/Enemies/Third.GFX"},
                                          {"png", "Resources/Tiles/Enemies/Third.png"},
                                          {"status", "failed"},
                                          {"message", sheets.failed[0].message},
                                          {"palettes", Manifest::array()}}));
    EXPECT_EQ(m["tile_sheets"][2], (Entry{{"set", "Last"},
                                          {"gfx", "GFX Files/Enemies/Last.GFX"},
                                          {"status", "skipped"},
                                          {"message", sheets.failed[1].message},
                                          {"palettes", Manifest::array()}}));
    // Files are counted, not finished sheets: grey_tile_sheets is 2, for the .png of Map Icons and
    // of Third, while tiled_tilesets is 1, for the .tsx of Map Icons. With the 2 extra files, 3
    // become 5.
    EXPECT_EQ(m["summary"], Manifest::parse(R"({"jobs_ok": 1, "jobs_failed": 1,
                  "jobs_skipped": 1, "files_written": 5, "everything_extracted": false,
                  "graphics_sets_extracted": 0, "palettes_extracted": 0,
                  "tile_maps_extracted": 0, "level_tile_images": 0, "level_sheets": 0,
                  "grey_tile_sheets": 2, "coloured_tile_sheets": 0, "tiled_maps": 0,
                  "tiled_tilesets": 1, "palette_files": 0})"));

    const std::string page = overview_page(m);
    EXPECT_NE(page.find("<li><b>Tile sheet Third</b> (GFX Files/Enemies/Third.GFX): <span "
                        "class=\"message\">Failed: "),
              std::string::npos);
    EXPECT_NE(page.find("<li><b>Tile sheet Last</b> (GFX Files/Enemies/Last.GFX): <span "
                        "class=\"message\">Skipped: "),
              std::string::npos);
    // The order of the positions shows the section: a failure stands before the heading of the
    // skips and a skip after it. The two searches above are needed as well, because a text that is
    // not found gives npos, which is greater than any position.
    EXPECT_LT(page.find("Tile sheet Third"), page.find("<h2 id=\"skipped\">Skipped</h2>"));
    EXPECT_GT(page.find("Tile sheet Last"), page.find("<h2 id=\"skipped\">Skipped</h2>"));
    EXPECT_NE(page.find("src=\"Resources/Tiles/Map/Map%20Icons.png\""), std::string::npos);
    // The sheet exists on the disk, but without its tileset it is not shown, and as it is the only
    // one written for Enemies the folder has no heading.
    EXPECT_EQ(page.find("Third.png\""), std::string::npos);
    EXPECT_EQ(page.find("<h3>Enemies</h3>"), std::string::npos);
}

// The tally counts each file of an export by its kind, a failed export's
// too, from the paths it wrote; with the extracted files and the images the
// parts add up to the files written. One of each kind of everything, so
// that a file counted under the wrong kind shows.
TEST(RunTally, CountsEveryFileWrittenByItsKind) {
    const CatalogueItem gfx{
        JobKind::Copy, FileKind::Graphics, "A:", "GFX Files/Levels/A.GFX", 1, 2};
    const CatalogueItem pal{JobKind::Copy, FileKind::Palette, "A:", "PAL Files/Levels/A.PAL", 1, 2};
    const CatalogueItem tis{JobKind::Copy, FileKind::TisMap, "A:", "TIS Files/A.TIS", 1, 2};
    ExtractionReport extracted;
    JobResult written;
    written.end = JobEnd::Written;
    JobResult failed;
    failed.end = JobEnd::NotWritten;
    // The graphics item is there twice and the tile map's job failed, so the three kinds must come
    // to 2, 1 and 0 and cannot be mistaken for one another.
    extracted.jobs = {{&gfx, written}, {&gfx, written}, {&pal, written}, {&tis, failed}};
    RenderReport rendered;
    rendered.jobs.resize(3);
    rendered.jobs[0].images_written = 1234;
    rendered.jobs[0].sheet = "Resources/Sheets/A.png";
    rendered.jobs[0].tsx = "Resources/Sheets/A.tsx";
    // The images of a tile set count even when its sheet is missing: 1234 + 7 = 1241 images, but
    // one level sheet and one level tileset.
    rendered.jobs[1].images_written = 7;  // its sheet not written
    rendered.jobs[2].outcome = TileSetOutcome::Skipped;
    PaletteExports palettes;
    // The lists of this export stay empty, so the palette figure has to come from this count.
    palettes.files_written = 6;  // one palette's four files, two of another's
    GraphicsSheets sheets;
    // Three finished sheets with blank paths: each counts as one .png and one .tsx because it is
    // in the written list, without a look at its paths.
    sheets.written.resize(3);
    GraphicsSheetFailure sheet_failure;
    sheet_failure.paths = {"GFX Files/B.GFX", "B", "Resources/Tiles/B.png", "Resources/Tiles/B.tsx",
                           1};
    // For a failed export the kind of a file is found by comparing it with the paths. This one
    // equals png, so it adds a grey sheet and no tileset.
    sheet_failure.files_written = {sheet_failure.paths.png};
    sheets.failed.push_back(sheet_failure);
    sheets.files_written = 3 * 2 + 1;
    TiledMaps maps;
    // A finished map stands for three files: the map, its tileset and its coloured sheet.
    maps.written.resize(4);
    TiledMapFailure map_failure;
    map_failure.paths.tmx = "Resources/Tilesets/C/C.tmx";
    map_failure.paths.tsx = "Resources/Tilesets/C/C.tsx";
    map_failure.paths.png = "Resources/Tiles/C in C.png";
    // The failed map wrote its .tmx and .tsx but not its .png, so maps and tilesets go up by one
    // and coloured sheets stay at 4.
    map_failure.files_written = {map_failure.paths.tmx, map_failure.paths.tsx};
    maps.failed.push_back(map_failure);
    maps.files_written = 4 * 3 + 2;

    const RunTally tally = tally_run(extracted, rendered, palettes, sheets, maps);
    EXPECT_EQ(tally.graphics_sets, 2);
    EXPECT_EQ(tally.palettes, 1);
    EXPECT_EQ(tally.tis_maps, 0) << "its job failed";
    EXPECT_EQ(tally.images, 1241);
    EXPECT_EQ(tally.level_sheets, 1);
    EXPECT_EQ(tally.grey_tile_sheets, 3 + 1);
    EXPECT_EQ(tally.coloured_tile_sheets, 4);
    EXPECT_EQ(tally.tiled_maps, 4 + 1);
    // Tilesets come from four places: 1 beside the level sheet, 3 from the finished tile sheets, 4
    // from the finished maps and 1 from the failed map.
    EXPECT_EQ(tally.tiled_tilesets, 1 + 3 + 4 + 1);
    EXPECT_EQ(tally.palette_files, 6);
    // 3 extracted files, 1241 images, the level sheet with its tileset, 6 palette files, 7 files
    // of tile sheets and 14 of maps make 1273. The sum of the kinds below must reach the same
    // number: 2 + 1 + 0 + 1241 + 1 + 4 + 4 + 5 + 9 + 6.
    EXPECT_EQ(tally.files_written, 3 + 1241 + 2 + 6 + 7 + 14);
    EXPECT_EQ(tally.files_written, tally.graphics_sets + tally.palettes + tally.tis_maps +
                                       tally.images + tally.level_sheets + tally.grey_tile_sheets +
                                       tally.coloured_tile_sheets + tally.tiled_maps +
                                       tally.tiled_tilesets + tally.palette_files);
}

// The page says what the files written are with the summary's figures, not
// from the lists: here the lists are empty and every figure differs, so a
// figure taken from the lists, or from the wrong key, shows.
TEST(OverviewPage, CountsTheFilesWithTheSummarysFigures) {
    // The figures are consistent: the ten kinds add up to 1314, and the page and the manifest make
    // it 1316. The 1 and the two numbers above 999 also show the singular "graphics set" and the
    // comma between thousands.
    const Manifest manifest = Manifest::parse(R"({"program": "gfxrip", "version": "1",
        "image": {}, "jobs": [], "tile_sets": [], "tile_sheets": [], "palettes": [],
        "tile_maps": [],
        "summary": {"jobs_ok": 20, "jobs_failed": 0, "jobs_skipped": 3, "files_written": 1316,
                    "everything_extracted": true, "graphics_sets_extracted": 1,
                    "palettes_extracted": 2, "tile_maps_extracted": 3, "level_tile_images": 1234,
                    "level_sheets": 4, "grey_tile_sheets": 5, "coloured_tile_sheets": 6,
                    "tiled_maps": 7, "tiled_tilesets": 22, "palette_files": 30}})");
    const std::string figures =
        "1 graphics set, 2 palettes and 3 tile maps out of the image; 1,234 level tile images; 4 "
        "sheets, 5 tile sheets, 6 tile sheets in colour, 7 Tiled maps, 22 Tiled tilesets and 30 "
        "palette files; this page";
    EXPECT_NE(overview_page(manifest).find(
                  "Jobs: 20 done, 0 failed, 3 skipped. Files written: 1,316, each listed in <a "
                  "href=\"manifest.json\">manifest.json</a>: " +
                  figures + " and the manifest.</p>"),
              std::string::npos);
    // Without the record on the disk, the page counts only itself.
    EXPECT_NE(overview_page(manifest, "Failed: no record.")
                  .find("Files written: 1,316: " + figures + ".</p>"),
              std::string::npos);
}

TEST(ClosingLines, NameTheResultFilesOrWhatCouldNotBeWritten) {
    const struct {
        ResultFiles results;
        // In these rows the value returned is the number of failure lines plus the failed jobs of
        // the tally: two lines and no job give 2, and so do one line and one job.
        int returned;
        // The rows as printed: a failure line is broken between words at 80 columns and goes on
        // after four blanks. The long .gpl line fills its first row exactly, so "be" starts the
        // next one. A result file that was not written is left out of the first line, and with
        // neither written that line is gone.
        std::vector<std::string> lines;
    } cases[] = {
        {{true, true, {}, {}},
         0,
         {"Overview page: index.html; record of the run: manifest.json.",
          "All resources have been extracted! Press ENTER to quit . . ."}},
        {{true,
          false,
          {"Failed: \"manifest.json\" could not be written (No space left on device)."},
          {}},
         1,
         {"Overview page: index.html.",
          "Failed: \"manifest.json\" could not be written (No space left on device).",
          "Not everything could be extracted. Press ENTER to quit . . ."}},
        {{false,
          false,
          {"Failed: \"Resources/Palettes/Map Screen/Kremkrock Industries Inc 1.gpl\" could not be "
           "written (No space left on device).",
           "Failed: \"index.html\" could not be written (No space left on device)."},
          {}},
         2,
         {"Failed: \"Resources/Palettes/Map Screen/Kremkrock Industries Inc 1.gpl\" could not",
          "    be written (No space left on device).",
          "Failed: \"index.html\" could not be written (No space left on device).",
          "Not everything could be extracted. Press ENTER to quit . . ."}},
        // A palette export that failed counts among the failed jobs.
        {{true,
          true,
          {"Failed: \"PAL Files/Levels/A.PAL\" could not be read (Is a directory), no palette "
           "files "
           "written."},
          RunTally{0, 1}},
         2,
         {"Overview page: index.html; record of the run: manifest.json.",
          "Failed: \"PAL Files/Levels/A.PAL\" could not be read (Is a directory), no palette",
          "    files written.", "1 job failed: see the messages above.",
          "Not everything could be extracted. Press ENTER to quit . . ."}},
    };
    for (const auto& c : cases) {
        // Capturing starts and ends within each turn, so one case's output cannot run into the
        // next.
        testing::internal::CaptureStdout();
        const int returned = print_closing_lines(c.results);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(returned, c.returned);
        // These lines are the same for all cases because the tallies hold no files; the one that
        // is not empty sets just its count of failed jobs.
        std::string want =
            "\nWrote 0 graphics sets, 0 palettes, 0 tile maps and 0 images;\n"
            "0 tile sets skipped.\n";
        for (const std::string& line : c.lines) want += line + "\n";
        // The whole output is compared, so an extra line or a changed order fails as well as a
        // missing one.
        EXPECT_EQ(printed, want);
    }
}

}  // namespace
