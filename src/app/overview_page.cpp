#include "app/overview_page.h"

#include <algorithm>
#include <cstdio>

#include "base/printable_text.h"

namespace gfxrip {

namespace {

// A checkerboard behind the images shows which pixels are transparent.
constexpr char kHead[] = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<style>
body { font-family: sans-serif; margin: 1.5em; color: #202020; background: #fafafa; }
h1 { font-size: 1.5em; }
h2 { border-bottom: 1px solid #c0c0c0; margin-top: 1.5em; }
table.image th { text-align: left; padding-right: 1.5em; font-weight: normal; color: #606060; }
table.image td { font-family: monospace; }
ul.problems li { margin-bottom: 0.4em; }
ul.problems .message { font-family: monospace; }
nav a { margin-right: 0.8em; white-space: nowrap; }
img { image-rendering: pixelated; display: block;
      background: repeating-conic-gradient(#d0d0d0 0 25%, #ffffff 0 50%) 0 0 / 16px 16px; }
.palettes { display: flex; flex-wrap: wrap; gap: 1em; }
figure { margin: 0; }
figcaption { font-size: 0.9em; margin-top: 0.2em; }
</style>
)";

std::string text_of(const Manifest& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return "";
    return value.dump();
}

// A palette entry whose swatch and GIMP palette were both written.
bool exported(const Manifest& palette) {
    return text_of(palette.value("status", Manifest("ok"))) == "ok";
}

std::string number_with_commas(long number) {
    std::string digits = std::to_string(number);
    for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

void add_image(std::string& page, const Manifest& image) {
    const auto row = [&page](const char* name, const std::string& value) {
        page += "<tr><th>" + html_text(name) + "</th><td>" + html_text(value) + "</td></tr>\n";
    };
    page += "<h2>Image</h2>\n<table class=\"image\">\n";
    row("File", text_of(image.value("path", Manifest())));
    row("Bytes", number_with_commas(image.value("bytes", 0L)));
    row("Copier header", image.value("copier_header", false) ? "yes (skipped)" : "no");
    row("Title", text_of(image.value("title", Manifest())));
    row("Version", text_of(image.value("version", Manifest())));
    row("Checksum", image.value("checksum_ok", false) ? "ok" : "does not hold");
    row("CRC-32", text_of(image.value("crc32", Manifest())));
    page += "</table>\n";
}

void add_problem(std::string& page, const std::string& what, const std::string& message) {
    page += "<li><b>" + html_text(what) + "</b>: <span class=\"message\">" + html_text(message) +
            "</span></li>\n";
}

void add_problems(std::string& page, const Manifest& manifest) {
    std::string items;
    // An extraction job's line says what went wrong; a tile set's starts
    // with "Skipped" or "Failed" itself.
    for (const Manifest& job : manifest["jobs"]) {
        if (text_of(job["status"]) == "ok") continue;
        add_problem(items, text_of(job["label"]) + " (" + text_of(job["file"]) + ") failed",
                    text_of(job["message"]));
    }
    for (const Manifest& set : manifest["tile_sets"]) {
        if (text_of(set["status"]) == "ok") continue;
        add_problem(items, "Tile set " + text_of(set["label"]), text_of(set["message"]));
    }
    // The palettes an ended export did not reach share one item.
    long not_reached = 0;
    std::string why_not;
    for (const Manifest& palette : manifest["palettes"]) {
        if (exported(palette)) continue;
        if (text_of(palette["status"]) == "skipped") {
            if (not_reached++ == 0) why_not = text_of(palette["message"]);
            continue;
        }
        add_problem(items, "Palette " + text_of(palette["pal"]), text_of(palette["message"]));
    }
    if (not_reached > 0) {
        add_problem(items,
                    number_with_commas(not_reached) +
                        (not_reached == 1 ? " more palette" : " more palettes"),
                    why_not);
    }
    page += "<h2>Failed or skipped</h2>\n";
    page += items.empty() ? "<p>None: every job did all it should.</p>\n"
                          : "<ul class=\"problems\">\n" + items + "</ul>\n";
}

void add_sheets(std::string& page, const Manifest& manifest) {
    page += "<h2>Tile sets</h2>\n";
    std::string links, sheets;
    int n = 0;
    for (const Manifest& set : manifest["tile_sets"]) {
        if (!set.contains("sheet")) continue;
        const std::string id = "sheet-" + std::to_string(n++);
        const std::string label = html_text(text_of(set["label"]));
        const long images = set.value("images", 0L);
        const long rows = (images + 15) / 16;
        links += "<a href=\"#" + id + "\">" + label + "</a>\n";
        sheets += "<section id=\"" + id + "\">\n<h3>" + label + ", " + number_with_commas(images) +
                  (images == 1 ? " image" : " images") + "</h3>\n";
        sheets += "<img src=\"" + html_text(url_path(text_of(set["sheet"]))) +
                  "\" width=\"1024\" height=\"" + std::to_string(64 * rows) + "\" alt=\"" + label +
                  "\">\n</section>\n";
    }
    if (n == 0) {
        page += "<p>No tile set was rendered.</p>\n";
        return;
    }
    page += "<nav>\n" + links + "</nav>\n" + sheets;
}

// "Resources/Palettes/Levels/Jungles.png" -> group "Levels", name "Jungles".
void split_swatch_path(const std::string& path, std::string& group, std::string& name) {
    const size_t last = path.rfind('/');
    const size_t before =
        last == std::string::npos || last == 0 ? std::string::npos : path.rfind('/', last - 1);
    group = before == std::string::npos ? "" : path.substr(before + 1, last - before - 1);
    name = path.substr(last == std::string::npos ? 0 : last + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
}

void add_palettes(std::string& page, const Manifest& manifest) {
    page += "<h2>Palettes</h2>\n";
    const Manifest& palettes = manifest["palettes"];
    if (std::none_of(palettes.begin(), palettes.end(), exported)) {
        page += "<p>No palette was exported.</p>\n";
        return;
    }
    std::string current;
    bool open = false;
    for (const Manifest& palette : palettes) {
        if (!exported(palette)) continue;
        const std::string swatch = text_of(palette["png"]);
        std::string group, name;
        split_swatch_path(swatch, group, name);
        if (!open || group != current) {
            if (open) page += "</div>\n";
            page += "<h3>" + html_text(group) + "</h3>\n<div class=\"palettes\">\n";
            current = group;
            open = true;
        }
        page += "<figure><img src=\"" + html_text(url_path(swatch)) +
                "\" width=\"256\" height=\"128\" alt=\"" + html_text(name) + "\"><figcaption>" +
                html_text(name) + " (<a href=\"" + html_text(url_path(text_of(palette["gpl"]))) +
                "\">.gpl</a>)</figcaption></figure>\n";
    }
    page += "</div>\n";
}

}  // namespace

std::string html_text(const std::string& raw) {
    // Valid UTF-8 with no control character, shown as the console shows it.
    const std::string text = printable(raw);
    std::string html;
    html.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                html += "&amp;";
                break;
            case '<':
                html += "&lt;";
                break;
            case '>':
                html += "&gt;";
                break;
            case '"':
                html += "&quot;";
                break;
            case '\'':
                html += "&#39;";
                break;
            default:
                html += c;
        }
    }
    return html;
}

std::string url_path(const std::string& path) {
    std::string url;
    for (char c : path) {
        const unsigned char b = static_cast<unsigned char>(c);
        const bool plain = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                           (b >= '0' && b <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           c == '/';
        if (plain) {
            url += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", b);
            url += escaped;
        }
    }
    return url;
}

std::string overview_page(const Manifest& manifest) {
    const std::string program = text_of(manifest.value("program", Manifest())) + " " +
                                text_of(manifest.value("version", Manifest()));
    const Manifest image = manifest.value("image", Manifest::object());
    std::string page = kHead;
    page += "<title>" + html_text(program + ": " + text_of(image.value("title", Manifest()))) +
            "</title>\n</head>\n<body>\n";
    page += "<h1>What " + html_text(program) + " wrote</h1>\n";
    page += "<p>Every job and file of the run: <a href=\"manifest.json\">manifest.json</a>.</p>\n";
    add_image(page, image);
    add_problems(page, manifest);
    add_sheets(page, manifest);
    add_palettes(page, manifest);
    page += "</body>\n</html>\n";
    return page;
}

}  // namespace gfxrip
