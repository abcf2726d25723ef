/*
 * Holds the banner text and cuts transcripts into rows without their line breaks, so that tests
 * can compare row by row.
 */
#include "e2e/transcript_lines.h"

const char kBanner[] =
    "gfxrip: pulls the level graphics, palettes and tile maps out of a SNES cartridge\n"
    "--------------------------------------------------------------------------------\n"
    "Please put \"Donkey Kong Country (U) (V1.0) [!].smc\" in the current folder first.\n"
    "--------------------------------------------------------------------------------\n"
    "Press ENTER to begin extracting . . .\n";

std::string banner_naming(const std::string& image_line) {
    const std::string banner = kBanner;
    const size_t third = banner.find("Please put");
    // The tail starts at the row's own line break, so image_line must come without one.
    return banner.substr(0, third) + image_line + banner.substr(banner.find('\n', third));
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Blank rows inside the text are kept: "a\n\nb" gives "a", "" and "b", while empty text gives
    // no rows.
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}
