// index.html: one static page over a run's results, made from its manifest,
// that any browser opens from the file system (no script, relative links).
#pragma once

#include <string>

#include "app/manifest.h"

// Text as HTML shows it: & < > " ' escaped, and control characters and
// bytes that are not UTF-8 written as the console writes them (printable),
// so that the page is valid UTF-8.
std::string html_text(const std::string& text);

// A relative path as a URL: every byte but letters, digits, "-._~/" as %XX,
// so that blanks, '#', '?' and quotes in file names cannot break a link.
std::string url_path(const std::string& path);

// The page: a bar of links to its sections; how the run went and what the
// files written are; the skips every run has, said once; the image as the
// command line named it; the jobs and exports that failed or were skipped,
// each with its line; every sheet (scaled 2x, pixels kept sharp) with its
// tile set's name and image count; every tile sheet; and every palette
// swatch written, colour 0 of each row marked transparent. no_record, when given, is the line
// saying why manifest.json could not be written: the page then leads with it, claims no success and
// does not link the manifest.
std::string overview_page(const Manifest& manifest, const std::string& no_record = "");
