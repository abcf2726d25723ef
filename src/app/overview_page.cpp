#include "app/overview_page.h"

#include <algorithm>
#include <string>

#include "app/manifest_keys.h"
#include "base/markup_text.h"
#include "base/number_text.h"
#include "base/path_text.h"
#include "render/formats.h"
#include "render/graphics_sheets.h"
#include "render/palette_exports.h"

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
    const long rows = (count + columns - 1) / columns;
    return "width=\"" + std::to_string(kShownScale * side * columns) + "\" height=\"" +
           std::to_string(kShownScale * side * rows) + "\"";
}

std::string text_of(const Manifest& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return "";
    return value.dump();
}

// A palette or tile sheet entry whose every file was written.
bool exported(const Manifest& palette) {
    return text_of(palette.value(kStatusKey, Manifest(kStatusOk))) == kStatusOk;
}

void add_image(std::string& page, const Manifest& image) {
    const auto row = [&page](const char* name, const std::string& value) {
        page += "<tr><th>" + html_text(name) + "</th><td>" + html_text(value) + "</td></tr>\n";
    };
    page += "<h2>Image</h2>\n<table class=\"image\">\n";
    row("File", text_of(image.value("path", Manifest())));
    row("Bytes", with_thousands(image.value("bytes", 0L)));
    row("Copier header", image.value(kCopierHeaderKey, false) ? "yes (skipped)" : "no");
    row("Title", text_of(image.value("title", Manifest())));
    row("Version", text_of(image.value("version", Manifest())));
    row("Checksum", image.value("checksum_ok", false) ? "ok" : "does not hold");
    row("CRC-32", text_of(image.value(kCrc32Key, Manifest())));
    page += "</table>\n";
}

// The last name of a path without its extension: "Resources/Tilesets/Caves -
// Brown" -> "Caves - Brown". The page names each tile set by its folder,
// as its sheet and palette files are named.
std::string last_name(const std::string& path) {
    return without_extension(file_name(path));
}

std::string tile_set_name(const Manifest& set) {
    return last_name(text_of(set["folder"]));
}

// "Resources/Palettes/Levels/Jungles.png" -> "Levels".
std::string group_of(const std::string& path) {
    const size_t last = path.rfind('/');
    if (last == std::string::npos || last == 0) return "";
    const size_t before = path.rfind('/', last - 1);
    return before == std::string::npos ? path.substr(0, last)
                                       : path.substr(before + 1, last - before - 1);
}

std::string link(const std::string& path, const std::string& text) {
    return "<a href=\"" + html_text(url_path(path)) + "\">" + html_text(text) + "</a>";
}

// How the run went as a whole, from the manifest's summary. Without the
// manifest on the disk the run is not whole, and nothing links to it.
void add_verdict(std::string& page, const Manifest& manifest, const std::string& no_record) {
    const Manifest summary = manifest.value(kSummaryKey, Manifest::object());
    const bool everything = summary.value(kEverythingExtractedKey, false);
    if (!no_record.empty()) {
        page += "<p class=\"verdict failed\">" + html_text(no_record) +
                " Without it this page is the only record of the run.</p>\n";
    } else {
        page += everything ? "<p class=\"verdict ok\">Everything was extracted.</p>\n"
                           : "<p class=\"verdict failed\">Not everything could be extracted.</p>\n";
    }
    page +=
        "<p>Jobs: " + with_thousands(summary.value(kJobsOkKey, 0L)) + " done, " +
        with_thousands(summary.value(kJobsFailedKey, 0L)) + " failed, " +
        with_thousands(summary.value(kJobsSkippedKey, 0L)) +
        " skipped. Files written: " + with_thousands(summary.value(kFilesWrittenKey, 0L)) +
        (no_record.empty() ? ", each listed in <a href=\"manifest.json\">manifest.json</a>" : "") +
        ".</p>\n";
}

void add_problem(std::string& page, const std::string& what, const std::string& message) {
    page += "<li><b>" + html_text(what) + "</b>: <span class=\"message\">" + html_text(message) +
            "</span></li>\n";
}

// Failures first, in the error colour under a heading of their own, then
// the skips. An extraction job's line says what went wrong; a tile set's
// starts with "Skipped" or "Failed" itself.
void add_problems(std::string& page, const Manifest& manifest) {
    std::string failed, skipped;
    for (const Manifest& job : manifest[kJobsKey]) {
        if (text_of(job[kStatusKey]) == kStatusOk) continue;
        add_problem(failed, text_of(job["label"]) + " (" + text_of(job["file"]) + ") failed",
                    text_of(job[kMessageKey]));
    }
    for (const Manifest& set : manifest[kTileSetsKey]) {
        const std::string status = text_of(set[kStatusKey]);
        if (status == kStatusOk) continue;
        add_problem(status == kStatusSkipped ? skipped : failed, "Tile set " + tile_set_name(set),
                    text_of(set[kMessageKey]));
    }
    for (const Manifest& sheet : manifest.value(kTileSheetsKey, Manifest::array())) {
        const std::string status = text_of(sheet[kStatusKey]);
        if (status == kStatusOk) continue;
        add_problem(status == kStatusSkipped ? skipped : failed,
                    "Tile sheet " + text_of(sheet["set"]), text_of(sheet[kMessageKey]));
    }
    // The palettes an ended export did not reach share one item.
    long not_reached = 0;
    std::string why_not;
    for (const Manifest& palette : manifest[kPalettesKey]) {
        if (exported(palette)) continue;
        if (text_of(palette[kStatusKey]) == kStatusSkipped) {
            if (not_reached++ == 0) why_not = text_of(palette[kMessageKey]);
            continue;
        }
        add_problem(failed, "Palette " + text_of(palette["pal"]), text_of(palette[kMessageKey]));
    }
    if (not_reached > 0) {
        add_problem(
            skipped,
            with_thousands(not_reached) + (not_reached == 1 ? " more palette" : " more palettes"),
            why_not);
    }
    if (!failed.empty()) {
        page += "<h2 class=\"failed\">Failed</h2>\n<ul class=\"problems failed\">\n" + failed +
                "</ul>\n";
    }
    if (!skipped.empty()) {
        page += "<h2>Skipped</h2>\n<ul class=\"problems\">\n" + skipped + "</ul>\n";
    }
}

void add_sheets(std::string& page, const Manifest& manifest) {
    page += "<h2 id=\"tile-sets\">Tile sets</h2>\n";
    std::string links, sheets;
    int n = 0;
    for (const Manifest& set : manifest[kTileSetsKey]) {
        if (!set.contains("sheet")) continue;
        const std::string id = "sheet-" + std::to_string(n++);
        const std::string name = tile_set_name(set);
        const long images = set.value("images", 0L);
        links += "<a href=\"#" + id + "\">" + html_text(name) + "</a>\n";
        sheets += "<section id=\"" + id + "\">\n<h3>" + html_text(name) + ", " +
                  with_thousands(images) + (images == 1 ? " image" : " images") + "</h3>\n";
        sheets += "<img src=\"" + html_text(url_path(text_of(set["sheet"]))) + "\" " +
                  shown_size(images, kLevelTileSide, kSheetColumns) + " alt=\"" + html_text(name) +
                  "\">\n";
        if (set.contains("tsx")) {
            sheets += "<p>" + link(text_of(set["tsx"]), "Tiled tileset (.tsx)") + "</p>\n";
        }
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
    std::string current;
    bool open = false;
    for (const Manifest& entry : entries) {
        if (!exported(entry)) continue;
        const std::string group = group_of(text_of(entry["png"]));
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
    if (std::none_of(sheets.begin(), sheets.end(), exported)) {
        page += "<p>No graphics set was extracted.</p>\n";
        return;
    }
    page +=
        "<p>Every 8x8 tile of each set, in greys by colour index (index 0 "
        "transparent).</p>\n";
    add_galleries(page, sheets, [](const Manifest& sheet) {
        const std::string name = text_of(sheet["set"]);
        const long tiles = sheet.value("tiles", 0L);
        std::string figure = "<figure><img src=\"" + html_text(url_path(text_of(sheet["png"]))) +
                             "\" " + shown_size(tiles, kTileSide, kSheetColumns) + " alt=\"" +
                             html_text(name) + "\"><figcaption>" + html_text(name) + ", " +
                             with_thousands(tiles) + (tiles == 1 ? " tile" : " tiles");
        if (sheet.contains("tsx")) figure += " (" + link(text_of(sheet["tsx"]), ".tsx") + ")";
        return figure + "</figcaption></figure>\n";
    });
}

void add_palettes(std::string& page, const Manifest& manifest) {
    page += "<h2 id=\"palettes\">Palettes</h2>\n";
    const Manifest& palettes = manifest[kPalettesKey];
    if (std::none_of(palettes.begin(), palettes.end(), exported)) {
        page += "<p>No palette was exported.</p>\n";
        return;
    }
    add_galleries(page, palettes, [](const Manifest& palette) {
        const std::string swatch = text_of(palette["png"]);
        const std::string name = last_name(swatch);
        std::string figure = "<figure><img src=\"" + html_text(url_path(swatch)) + "\" width=\"" +
                             std::to_string(kSwatchWidth) + "\" height=\"" +
                             std::to_string(kSwatchHeight) + "\" alt=\"" + html_text(name) +
                             "\"><figcaption>" + html_text(name) + " (";
        const char* separator = "";
        for (const char* key : {"gpl", "jasc", "act"}) {
            if (!palette.contains(key)) continue;
            const std::string file = text_of(palette[key]);
            const size_t dot = file.rfind('.');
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
        const unsigned char b = static_cast<unsigned char>(c);
        const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                           (b >= '0' && b <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           c == '/';
        url += plain ? std::string(1, c) : "%" + hex_digits(b, 2);
    }
    return url;
}

std::string overview_page(const Manifest& manifest, const std::string& no_record) {
    const std::string program = text_of(manifest.value("program", Manifest())) + " " +
                                text_of(manifest.value("version", Manifest()));
    const Manifest image = manifest.value(kImageKey, Manifest::object());
    std::string page = kHead;
    page += "<title>" + html_text(program + ": " + text_of(image.value("title", Manifest()))) +
            "</title>\n</head>\n<body>\n";
    page += "<h1>What " + html_text(program) + " wrote</h1>\n";
    add_verdict(page, manifest, no_record);
    add_image(page, image);
    add_problems(page, manifest);
    add_sheets(page, manifest);
    add_tile_sheets(page, manifest);
    add_palettes(page, manifest);
    page += "</body>\n</html>\n";
    return page;
}
