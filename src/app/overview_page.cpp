/*
 * Builds one HTML page from a run's JSON manifest and returns it as a string; no file is opened
 * here. overview_page calls the add_ functions, which append markup to the string they are given
 * and read the manifest without changing it. add_expected_skips has to run before add_problems,
 * which takes its folders so as not to list them again, and what add_problems finds decides the
 * links in the bar near the top. Text is escaped with html_text where it enters the markup, so
 * helpers such as text_of, listed and files_named return it raw. Fields read with value() may be
 * absent; those read with [] must be present.
 */
#include "app/overview_page.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/manifest_keys.h"
#include "base/markup_text.h"
#include "base/number_text.h"
#include "base/path_text.h"
#include "extract/catalogue.h"
#include "render/formats.h"
#include "render/graphics_sheets.h"
#include "render/palette_exports.h"
#include "render/tile_set_catalogue.h"

namespace {

// A checkerboard behind the images shows which pixels are transparent.
// Images scale down to the window, never past their size, so that no width
// down to a phone's needs sideways scrolling; long texts may break anywhere.
constexpr char kHead[] = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>
body { font-family: sans-serif; margin: 1.5em; color: #202020; background: #fafafa;
       overflow-wrap: break-word; }
h1 { font-size: 1.5em; }
h2 { border-bottom: 1px solid #c0c0c0; margin-top: 1.5em; }
.verdict { font-size: 1.2em; font-weight: bold; }
.verdict.ok { color: #1b6e20; }
.failed, .verdict.failed { color: #b00020; }
h2.failed { border-bottom-color: #b00020; }
table.image th { text-align: left; padding-right: 1.5em; font-weight: normal; color: #606060;
                 white-space: nowrap; vertical-align: top; }
table.image td, .message { font-family: monospace; overflow-wrap: anywhere; }
ul.problems li { margin-bottom: 0.4em; }
ul.problems.failed li { border-left: 4px solid #b00020; padding-left: 0.5em; list-style: none; }
nav a { margin-right: 0.8em; white-space: nowrap; }
nav.sections { position: sticky; top: 0; z-index: 1; background: #fafafa; padding: 0.4em 0;
               border-bottom: 1px solid #c0c0c0; line-height: 1.8; }
nav.sections a { display: inline-block; }
h2 { scroll-margin-top: 3.5em; }
p.expected { color: #606060; }
.swatch { position: relative; width: fit-content; max-width: 100%; }
.swatch .clear { position: absolute; left: 0; top: 0; width: 6.25%; height: 100%;
                 background: linear-gradient(to top right, transparent 42%, #ffffff 42% 46%,
                   #000000 46% 54%, #ffffff 54% 58%, transparent 58%) 0 0 / 100% 12.5%; }
img { image-rendering: pixelated; display: block; max-width: 100%; height: auto;
      background: repeating-conic-gradient(#d0d0d0 0 25%, #ffffff 0 50%) 0 0 / 16px 16px; }
.gallery { display: flex; flex-wrap: wrap; gap: 1em; align-items: flex-start; }
figure { margin: 0; min-width: 0; max-width: 100%; }
figcaption { font-size: 0.9em; margin-top: 0.2em; }
</style>
)";

// Sheets and tile sheets are shown at twice their size.
constexpr long kShownScale = 2;

// The width and height attributes of a sheet of count tiles of side pixels,
// columns to a row, as shown.
std::string shown_size(long count, int side, int columns) {
    // Rounds up, so that a last row only partly filled still counts. With 33 tiles of side 8 in 16
    // columns, rows is (33 + 15) / 16 = 3, and the attributes come out as width 256 and height 48.
    // With count 0 the height is 0.
    const long rows = (count + columns - 1) / columns;
    return "width=\"" + std::to_string(kShownScale * side * columns) + "\" height=\"" +
           std::to_string(kShownScale * side * rows) + "\"";
}

// A string comes back without its JSON quotes, which dump() would leave on. Null gives empty text,
// so value(key, Manifest()) followed by text_of reads an absent field as "". Numbers and booleans
// come back as their JSON text.
std::string text_of(const Manifest& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return "";
    return value.dump();
}

// A palette or tile sheet entry whose every file was written.
bool exported(const Manifest& palette) {
    // An entry without a status counts as exported, because the fallback is ok; only a status that
    // is present and different makes this false.
    return text_of(palette.value(kStatusKey, Manifest(kStatusOk))) == kStatusOk;
}

void add_image(std::string& page, const Manifest& image) {
    // Escapes both the name and the value, so the calls below pass raw text.
    const auto row = [&page](const char* name, const std::string& value) {
        page += "<tr><th>" + html_text(name) + "</th><td>" + html_text(value) + "</td></tr>\n";
    };
    // The id is the target of the "Image" link in the bar, which is written whatever the record
    // holds; this section is therefore never left out.
    page += "<h2 id=\"image\">Image</h2>\n<table class=\"image\">\n";
    // As the command line named it; a record without that, as the output
    // folder sees it.
    const std::string given = text_of(image.value(kGivenKey, Manifest()));
    row("File", given.empty() ? text_of(image.value(kPathKey, Manifest())) : given);
    // The fallback covers an absent key only. A key that holds another type, such as a string
    // where a number is asked for, makes value() throw.
    row("Bytes", with_thousands(image.value(kBytesKey, 0L)));
    row("Copier header", image.value(kCopierHeaderKey, false) ? "yes (skipped)" : "no");
    row("Title", text_of(image.value(kTitleKey, Manifest())));
    row("Version", text_of(image.value(kVersionKey, Manifest())));
    // A record that does not state the checksum reads as "does not hold", never as ok.
    row("Checksum", image.value(kChecksumOkKey, false) ? "ok" : "does not hold");
    row("CRC-32", text_of(image.value(kCrc32Key, Manifest())));
    page += "</table>\n";
}

// The last name of a path without its extension: "Resources/Tilesets/Caves -
// Brown" -> "Caves - Brown". The page names each tile set by its folder,
// as its sheet and palette files are named.
std::string last_name(const std::string& path) {
    return without_extension(file_name(path));
}

// The folder key has to be there: on a const Manifest, [] neither adds a missing key nor falls
// back to a default.
std::string tile_set_name(const Manifest& set) {
    return last_name(text_of(set[kFolderKey]));
}

// "Resources/Palettes/Levels/Jungles.png" -> "Levels".
std::string group_of(const std::string& path) {
    // For "Resources/Palettes/Levels/Jungles.png" the last slash is at 25 and the one before it at
    // 18, so the group is the 25 - 18 - 1 = 6 characters from 19 on.
    const size_t last = path.rfind('/');
    // The test for 0 guards the next search: last - 1 would wrap round to the largest size_t and
    // rfind would search the whole path again. "/a.png" and "a.png" both have no group.
    if (last == std::string::npos || last == 0) return "";
    const size_t before = path.rfind('/', last - 1);
    // With a single folder there is no earlier slash, and the group is everything before the last
    // one: "Levels/a.png" gives "Levels".
    return before == std::string::npos ? path.substr(0, last)
                                       : path.substr(before + 1, last - before - 1);
}

// Takes a raw path and raw text and returns finished markup, which must not go through html_text
// again.
std::string link(const std::string& path, const std::string& text) {
    return "<a href=\"" + html_text(url_path(path)) + "\">" + html_text(text) + "</a>";
}

// What the files written are, as the manifest's summary counts them: every
// file of an export, a failed one's too, so that the parts add up to
// files_written.
std::string files_named(const Manifest& summary, bool with_record) {
    // A count the summary lacks is shown as 0, so a record without these keys still yields a whole
    // sentence.
    const auto count = [&summary](const char* key, const char* one, const char* many) {
        return counted(summary.value(key, 0L), one, many);
    };
    // Plain text, not markup: add_verdict escapes the sentence as a whole.
    return count(kGraphicsSetsExtractedKey, "graphics set", "graphics sets") + ", " +
           count(kPalettesExtractedKey, "palette", "palettes") + " and " +
           count(kTisMapsExtractedKey, "tile map", "tile maps") + " out of the image; " +
           count(kLevelTileImagesKey, "level tile image", "level tile images") + "; " +
           count(kLevelSheetsKey, "sheet", "sheets") + ", " +
           count(kGreyTileSheetsKey, "tile sheet", "tile sheets") + ", " +
           count(kColouredTileSheetsKey, "tile sheet in colour", "tile sheets in colour") + ", " +
           count(kTiledMapsKey, "Tiled map", "Tiled maps") + ", " +
           count(kTiledTilesetsKey, "Tiled tileset", "Tiled tilesets") + " and " +
           count(kPaletteFilesKey, "palette file", "palette files") + "; this page" +
           (with_record ? " and the manifest" : "");
}

// How the run went as a whole, from the manifest's summary. Without the
// manifest on the disk the run is not whole, and nothing links to it.
void add_verdict(std::string& page, const Manifest& manifest, const std::string& no_record) {
    // Without a summary the fallback is an empty object, so everything_extracted reads false and
    // the verdict is the failed one.
    const Manifest summary = manifest.value(kSummaryKey, Manifest::object());
    const bool everything = summary.value(kEverythingExtractedKey, false);
    // A missing record outranks the extraction result: even when everything was extracted, the
    // verdict is then this line in the error colour.
    if (!no_record.empty()) {
        page += "<p class=\"verdict failed\">" + html_text(no_record) +
                " Without it this page is the only record of the run.</p>\n";
    } else {
        page += everything ? "<p class=\"verdict ok\">Everything was extracted.</p>\n"
                           : "<p class=\"verdict failed\">Not everything could be extracted.</p>\n";
    }
    page += "<p>Jobs: " + with_thousands(summary.value(kJobsOkKey, 0L)) + " done, " +
            with_thousands(summary.value(kJobsFailedKey, 0L)) + " failed, " +
            with_thousands(summary.value(kJobsSkippedKey, 0L)) +
            " skipped. Files written: " + with_thousands(summary.value(kFilesWrittenKey, 0L)) +
            (no_record.empty() ? std::string(", each listed in <a href=\"") + kManifestName +
                                     "\">" + kManifestName + "</a>"
                               : "") +
            ": " + html_text(files_named(summary, no_record.empty())) + ".</p>\n";
}

// Every failure and skip has one form: what it is and its name in bold, the
// file it is about, then its line as the console printed it.
void add_problem(std::string& page, const std::string& what, const std::string& file,
                 const std::string& message) {
    // Adds a bare list item to a string of items; add_problems puts the ul element round them
    // afterwards. All three texts are passed raw.
    page += "<li><b>" + html_text(what) + "</b> (" + html_text(file) +
            "): <span class=\"message\">" + html_text(message) + "</span></li>\n";
}

// The inputs of a tile set that no extraction job writes: such a set is
// skipped in every run unless the user puts those files there.
std::vector<std::string> inputs_never_extracted(const std::string& folder) {
    // Filled in the order tile set, graphics, palette for each catalogue job that draws into the
    // folder. A folder that no job names gives an empty list, which the caller takes to mean that
    // the skip is not an expected one.
    std::vector<std::string> missing;
    for (const RenderJob& job : kTileSetCatalogue) {
        // The catalogue's folder loses its closing slash before the comparison, while the folder
        // from the record is compared as it stands: "Resources/Tilesets/Jungles/" matches
        // "Resources/Tilesets/Jungles".
        if (without_trailing_slashes(job.sz_imagefolder) != folder) continue;
        for (const char* input :
             {job.sz_tileset_filename, job.sz_graphics_filename, job.sz_pallete_filename}) {
            const CatalogueItem* end = kExtractionCatalogue + kExtractionCatalogueSize;
            const bool extracted =
                std::any_of(kExtractionCatalogue, end, [input](const auto& item) {
                    // The kind is tested first, so the path of a heading is never looked at.
                    // Making a std::string of the path has == compare the characters and not the
                    // addresses.
                    return item.kind != JobKind::Heading && std::string(item.path) == input;
                });
            if (!extracted) missing.push_back(input);
        }
    }
    return missing;
}

// "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        // Of three items, the second is preceded by ", " and the third, being the last, by " and
        // ". Two items go straight to " and ", and a single item gets no separator.
        if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

// The sets skipped in every run, said once as expected rather than listed
// among the skips of this run. Returns their folders.
std::vector<std::string> add_expected_skips(std::string& page, const Manifest& manifest) {
    // folders goes back to the caller, names and inputs go into the sentence. folders keeps the
    // record's own spelling, because add_problems looks for exactly that text.
    std::vector<std::string> folders, names, inputs;
    for (const Manifest& set : manifest[kTileSetsKey]) {
        // A set that failed is passed over even if one of its inputs is never extracted, so it
        // still appears under the failures.
        if (text_of(set[kStatusKey]) != kStatusSkipped) continue;
        const std::vector<std::string> missing = inputs_never_extracted(text_of(set[kFolderKey]));
        if (missing.empty()) continue;
        folders.push_back(text_of(set[kFolderKey]));
        names.push_back(tile_set_name(set));
        for (const std::string& input : missing) {
            // Several sets can draw from the same file; the search keeps each input to one
            // mention, in the order first met.
            if (std::find(inputs.begin(), inputs.end(), input) == inputs.end()) {
                inputs.push_back(input);
            }
        }
    }
    // No sentence is written when nothing was skipped for this reason, and the empty list then
    // hides nothing in add_problems.
    if (folders.empty()) return folders;
    page += "<p class=\"expected\">" +
            html_text("As in every run, " +
                      counted(static_cast<long>(names.size()), "tile set was", "tile sets were") +
                      " skipped: " + listed(names) + ". They draw from " + listed(inputs) +
                      ", which no extraction job writes; put such a file there and the next run "
                      "draws them.") +
            "</p>\n";
    return folders;
}

// Which of the two headings were written. overview_page links only to those, so the bar never
// points at an id the page does not have.
struct ProblemSections {
    bool failed = false;
    bool skipped = false;
};

// Failures first, in the error colour under a heading of their own, then
// the skips that are not expected in every run.
ProblemSections add_problems(std::string& page, const Manifest& manifest,
                             const std::vector<std::string>& expected) {
    // The lists are walked by kind but shown by outcome, so the items collect in two strings and
    // are added to the page only at the end.
    std::string failed, skipped;
    for (const Manifest& job : manifest[kJobsKey]) {
        // This list has no branch for skips: a job with any status but ok goes under the failures.
        if (text_of(job[kStatusKey]) == kStatusOk) continue;
        const std::string file = text_of(job[kFileKey]);
        const std::string holds = text_of(job[kHoldsKey]);
        // Whatever is neither graphics nor palette is called a tile map, an unknown value
        // included.
        const char* what = holds == kHoldsGraphics  ? "Graphics set "
                           : holds == kHoldsPalette ? "Palette "
                                                    : "Tile map ";
        add_problem(failed, what + text_of(job[kLabelKey]), file, text_of(job[kMessageKey]));
    }
    for (const Manifest& set : manifest[kTileSetsKey]) {
        const std::string status = text_of(set[kStatusKey]);
        const std::string folder = text_of(set[kFolderKey]);
        // The second test leaves out the sets that add_expected_skips has already mentioned; both
        // sides hold the folder as the record spells it.
        if (status == kStatusOk ||
            std::find(expected.begin(), expected.end(), folder) != expected.end()) {
            continue;
        }
        // Only the exact status "skipped" leads to the skips. Any other status that is not ok
        // counts as a failure, so an unfamiliar one is shown in the more visible place.
        add_problem(status == kStatusSkipped ? skipped : failed, "Tile set " + tile_set_name(set),
                    folder, text_of(set[kMessageKey]));
    }
    // The tile sheets and the Tiled maps may be missing from a record and then count as empty
    // lists, unlike the jobs, tile sets and palettes, which are read with [].
    for (const Manifest& sheet : manifest.value(kTileSheetsKey, Manifest::array())) {
        const std::string status = text_of(sheet[kStatusKey]);
        if (status == kStatusOk) continue;
        add_problem(status == kStatusSkipped ? skipped : failed,
                    "Tile sheet " + text_of(sheet[kSetKey]), text_of(sheet[kGfxKey]),
                    text_of(sheet[kMessageKey]));
    }
    for (const Manifest& map : manifest.value(kTiledMapEntriesKey, Manifest::array())) {
        const std::string status = text_of(map[kStatusKey]);
        if (status == kStatusOk) continue;
        add_problem(status == kStatusSkipped ? skipped : failed, "Map " + text_of(map[kNameKey]),
                    text_of(map[kTisKey]), text_of(map[kMessageKey]));
    }
    // The palettes an ended export did not reach share one item.
    long not_reached = 0;
    std::string first_not_reached, why_not;
    for (const Manifest& palette : manifest[kPalettesKey]) {
        if (exported(palette)) continue;
        const std::string pal = text_of(palette[kPalKey]);
        // The status is sure to be present here: exported() takes an absent one as ok, and such an
        // entry has already been passed over.
        if (text_of(palette[kStatusKey]) == kStatusSkipped) {
            // The count goes up for every skipped palette, but the old value is 0 only for the
            // first, whose file and message stand for them all. After three skips, the item counts
            // 3 and names the first file followed by " on".
            if (not_reached++ == 0) {
                first_not_reached = pal;
                why_not = text_of(palette[kMessageKey]);
            }
            continue;
        }
        add_problem(failed, "Palette export " + last_name(pal), pal, text_of(palette[kMessageKey]));
    }
    if (not_reached > 0) {
        add_problem(skipped,
                    "Palette export of " + counted(not_reached, "more palette", "more palettes"),
                    first_not_reached + (not_reached == 1 ? "" : " on"), why_not);
    }
    if (!failed.empty()) {
        page += "<h2 id=\"failed\" class=\"failed\">Failed</h2>\n<ul class=\"problems failed\">\n" +
                failed + "</ul>\n";
    }
    if (!skipped.empty()) {
        page += "<h2 id=\"skipped\">Skipped</h2>\n<ul class=\"problems\">\n" + skipped + "</ul>\n";
    }
    // In the order of the struct's fields: failed, then skipped.
    return {!failed.empty(), !skipped.empty()};
}

void add_sheets(std::string& page, const Manifest& manifest) {
    page += "<h2 id=\"tile-sets\">Tile sets</h2>\n";
    // One pass fills both strings, so that the links can stand above all the sections they lead
    // to.
    std::string links, sheets;
    int n = 0;
    for (const Manifest& set : manifest[kTileSetsKey]) {
        // A set without a sheet has no picture to show; if it was skipped or failed, the sections
        // above tell why.
        if (!set.contains(kSheetKey)) continue;
        // n goes up only for sets that are shown, giving sheet-0, sheet-1 and so on without gaps.
        // A number also avoids the spaces that folder names contain and an id may not.
        const std::string id = "sheet-" + std::to_string(n++);
        const std::string name = tile_set_name(set);
        const long images = set.value(kImagesKey, 0L);
        links += "<a href=\"#" + id + "\">" + html_text(name) + "</a>\n";
        sheets += "<section id=\"" + id + "\">\n<h3>" + html_text(name) + ", " +
                  with_thousands(images) + (images == 1 ? " image" : " images") + "</h3>\n";
        sheets += "<img src=\"" + html_text(url_path(text_of(set[kSheetKey]))) + "\" " +
                  shown_size(images, kLevelTileSide, kSheetColumns) + " alt=\"" + html_text(name) +
                  "\">\n";
        std::string files;
        if (set.contains(kTsxKey)) files += link(text_of(set[kTsxKey]), "Tiled tileset (.tsx)");
        for (const Manifest& map : manifest.value(kTiledMapEntriesKey, Manifest::array())) {
            // Maps are tied to a tile set by name alone: the map's name must equal the last part
            // of the set's folder. A map without a .tmx file gets no link.
            if (text_of(map[kNameKey]) != last_name(text_of(set[kFolderKey])) ||
                !map.contains(kTmxKey)) {
                continue;
            }
            files += (files.empty() ? "" : ", ") + link(text_of(map[kTmxKey]), "Tiled map (.tmx)");
        }
        if (!files.empty()) sheets += "<p>" + files + "</p>\n";
        sheets += "</section>\n";
    }
    if (n == 0) {
        page += "<p>No tile set was rendered.</p>\n";
        return;
    }
    page += "<nav>\n" + links + "</nav>\n" + sheets;
}

// The figure of each entry that was exported, under a heading per group of
// its file's folder, each group a gallery.
template <typename Figure>
void add_galleries(std::string& page, const Manifest& entries, Figure figure) {
    // A heading is written when the group differs from that of the entry before, so entries of one
    // group must be next to each other; a group that comes back later gets a second heading. The
    // figure function returns finished markup, and an exported entry must have its png key.
    std::string current;
    bool open = false;
    for (const Manifest& entry : entries) {
        if (!exported(entry)) continue;
        const std::string group = group_of(text_of(entry[kPngKey]));
        // Comparing names is not enough for the first entry: its group may be "", which equals the
        // initial current, and its gallery would never be opened.
        if (!open || group != current) {
            if (open) page += "</div>\n";
            page += "<h3>" + html_text(group) + "</h3>\n<div class=\"gallery\">\n";
            current = group;
            open = true;
        }
        page += figure(entry);
    }
    if (open) page += "</div>\n";
}

// Every 8x8 tile of each graphics set, twice its size, grouped as the GFX
// files are.
void add_tile_sheets(std::string& page, const Manifest& manifest) {
    page += "<h2 id=\"graphics-sets\">Graphics sets</h2>\n";
    const Manifest sheets = manifest.value(kTileSheetsKey, Manifest::array());
    // Also true for an empty list, so a record without tile sheets gets the same line as one where
    // none was written.
    if (std::none_of(sheets.begin(), sheets.end(), exported)) {
        page += "<p>No graphics set was extracted.</p>\n";
        return;
    }
    page +=
        "<p>Every 8x8 tile of each set, in greys by colour index (index 0 "
        "transparent), then, for each palette a tile set draws it in, in that palette's eight "
        "sub-palettes: the tileset of the tile set's Tiled map.</p>\n";
    add_galleries(page, sheets, [](const Manifest& sheet) {
        const std::string name = text_of(sheet[kSetKey]);
        const long tiles = sheet.value(kTilesKey, 0L);
        std::string figure = "<figure><img src=\"" + html_text(url_path(text_of(sheet[kPngKey]))) +
                             "\" " + shown_size(tiles, kTileSide, kSheetColumns) + " alt=\"" +
                             html_text(name) + "\"><figcaption>" + html_text(name) + ", " +
                             with_thousands(tiles) + (tiles == 1 ? " tile" : " tiles");
        if (sheet.contains(kTsxKey)) figure += " (" + link(text_of(sheet[kTsxKey]), ".tsx") + ")";
        figure += "</figcaption></figure>\n";
        // The same tiles in the game's colours, once per palette the set is
        // drawn in: its eight sub-palettes one band under the other.
        for (const Manifest& in : sheet.value(kDrawnInKey, Manifest::array())) {
            const std::string palette = last_name(text_of(in[kPalKey]));
            // The height below is worked out from left to right: tile side times band tiles,
            // divided by the columns, gives the pixels of one band, then times the sub-palettes.
            // With side 8, 16 columns and 8 sub-palettes, a band of 512 tiles is 256 pixels tall
            // and the image 2048.
            const long band = in.value(kBandTilesKey, 0L);
            // At their own size: eight bands are tall enough.
            figure += "<figure><img src=\"" + html_text(url_path(text_of(in[kPngKey]))) +
                      "\" width=\"" + std::to_string(kTileSide * kSheetColumns) + "\" height=\"" +
                      std::to_string(kTileSide * band / kSheetColumns * kSubPalettes) +
                      "\" alt=\"" + html_text(name + " in " + palette) + "\"><figcaption>" +
                      html_text(name) + " in " + html_text(palette) + "</figcaption></figure>\n";
        }
        return figure;
    });
}

void add_palettes(std::string& page, const Manifest& manifest) {
    page += "<h2 id=\"palettes\">Palettes</h2>\n";
    // A reference, not a copy, as the key is required here; the tile sheets above need a copy
    // because their list may be a fallback.
    const Manifest& palettes = manifest[kPalettesKey];
    if (std::none_of(palettes.begin(), palettes.end(), exported)) {
        page += "<p>No palette was exported.</p>\n";
        return;
    }
    page +=
        "<p>Each swatch shows a palette's 128 colours, one row of 16 per sub-palette. Colour 0 "
        "of each row, crossed out, is transparent in the game; the swatch shows the colour "
        "stored there. Each palette comes as a GIMP palette (.gpl: GIMP, Krita, Inkscape, "
        "Aseprite), a JASC palette (.pal: Paint Shop Pro, GraphicsGale, Aseprite) and an Adobe "
        "Color Table (.act) for Photoshop. GIMP refuses these 772-byte .act files, which "
        "Photoshop reads: in GIMP, use the .gpl or the .pal.</p>\n";
    add_galleries(page, palettes, [](const Manifest& palette) {
        const std::string swatch = text_of(palette[kPngKey]);
        const std::string name = last_name(swatch);
        // The span lies over the first of the 16 columns, 6.25% of the width, and its stroke
        // repeats every 12.5% of the height, once for each of the eight rows. Being percentages,
        // they still fit when the window scales the swatch down.
        std::string figure = "<figure><div class=\"swatch\"><img src=\"" +
                             html_text(url_path(swatch)) + "\" width=\"" +
                             std::to_string(kSwatchWidth) + "\" height=\"" +
                             std::to_string(kSwatchHeight) + "\" alt=\"" + html_text(name) +
                             "\"><span class=\"clear\" title=\"transparent\"></span></div>"
                             "<figcaption>" +
                             html_text(name) + " (";
        // Empty until the first link is written, so a palette that lacks one of its forms leaves
        // no stray comma.
        const char* separator = "";
        for (const char* key : {kGplKey, kJascKey, kActKey}) {
            if (!palette.contains(key)) continue;
            const std::string file = text_of(palette[key]);
            const size_t dot = file.rfind('.');
            // The link shows only the extension, ".gpl" for "Jungles.gpl", since the caption
            // already names the palette.
            figure += separator + link(file, dot == std::string::npos ? file : file.substr(dot));
            separator = ", ";
        }
        return figure + ")</figcaption></figure>\n";
    });
}

}  // namespace

std::string html_text(const std::string& raw) {
    return markup_text(raw);
}

std::string url_path(const std::string& path) {
    std::string url;
    for (char c : path) {
        // A plain char may be signed, and a byte from 0x80 up would then be negative; as unsigned
        // it stays within 128 to 255 for the two hex digits.
        const unsigned char b = static_cast<unsigned char>(c);
        // The letters are spelled out as ASCII ranges, so the result does not hang on the locale.
        // Slashes stay, as they part the folders. "GFX Files/Map" becomes "GFX%20Files/Map", and a
        // percent sign is itself encoded, so a path must pass through here only once.
        const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                           (b >= '0' && b <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           c == '/';
        url += plain ? std::string(1, c) : "%" + hex_digits(b, 2);
    }
    return url;
}

// An empty no_record means that the manifest is on the disk; otherwise it holds the line that says
// why not, which becomes the verdict.
std::string overview_page(const Manifest& manifest, const std::string& no_record) {
    const std::string program = text_of(manifest.value(kProgramKey, Manifest())) + " " +
                                text_of(manifest.value(kVersionKey, Manifest()));
    const Manifest image = manifest.value(kImageKey, Manifest::object());
    std::string page = kHead;
    page += "<title>" + html_text(program + ": " + text_of(image.value(kTitleKey, Manifest()))) +
            "</title>\n</head>\n<body>\n";
    page += "<h1>What " + html_text(program) + " wrote</h1>\n";
    // The bar of links stands before these parts but depends on what add_problems finds, so they
    // are built apart and joined at the end.
    std::string summary, problems, results;
    add_verdict(summary, manifest, no_record);
    // Runs before add_problems, and writes its sentence between the verdict and the image table.
    const std::vector<std::string> expected = add_expected_skips(summary, manifest);
    add_image(summary, image);
    const ProblemSections sections = add_problems(problems, manifest, expected);
    add_sheets(results, manifest);
    add_tile_sheets(results, manifest);
    add_palettes(results, manifest);

    // A bar of links to the sections, staying at the top of the window: the
    // page is tens of thousands of pixels tall.
    page += "<nav class=\"sections\">\n<a href=\"#image\">Image</a>\n";
    if (sections.failed) {
        page += "<a class=\"failed\" href=\"#failed\">Failed</a>\n";
    }
    if (sections.skipped) {
        page += "<a href=\"#skipped\">Skipped</a>\n";
    }
    page +=
        "<a href=\"#tile-sets\">Tile sets</a>\n<a href=\"#graphics-sets\">Graphics sets</a>\n"
        "<a href=\"#palettes\">Palettes</a>\n</nav>\n";
    // Joined as finished markup without further escaping. The problems come ahead of the results,
    // so a failure is met before the long galleries.
    page += summary + problems + results + "</body>\n</html>\n";
    return page;
}
