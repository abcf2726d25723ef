#include "app/banner.h"

#include <cstdio>

#include "app/console.h"
#include "app/image_file.h"
#include "base/console_rows.h"
#include "base/failure_lines.h"
#include "base/printable_text.h"

namespace {

constexpr char kTitle[] =
    "gfxrip: pulls the level graphics, palettes and tile maps out of a SNES cartridge";
constexpr char kPleasePut[] = "Please put \"";
constexpr char kInCurrentFolder[] = "\" in the current folder first.";
// Each banner line fills every column exactly; the line break after it
// keeps it a row of its own on a wider terminal and in a log.
static_assert(console_columns(kTitle) == kConsoleColumns);
static_assert(console_columns(kPleasePut) + console_columns(ROM_FILE_NAME) +
                  console_columns(kInCurrentFolder) ==
              kConsoleColumns);

constexpr char kImageLabel[] = "Cartridge image: ";

}  // namespace

std::string image_banner_line(const std::string& path) {
    const std::string quoted = in_quotes(path);
    const std::string shown = quoted.substr(1, quoted.size() - 2);
    const size_t room = kConsoleColumns - (sizeof kImageLabel - 1) - 2;
    if (display_columns(shown) <= room) return kImageLabel + quoted;
    // The end of a path says most: the file's own name.
    const size_t cut = shown.size() - last_columns(shown, room - 3).size();
    // Never the second half of an escape: a quote mark left bare would end
    // the name early.
    size_t from = 0;
    while (from < cut) from += shown[from] == '\\' ? 2 : 1;
    return kImageLabel + std::string("\"...") + shown.substr(from) + "\"";
}

void SHOW_DISCLAIMER_TEXT(const std::string& given_image) {
    set_console_colour(ConsoleColour::Green);
    const std::string image = given_image.empty()
                                  ? kPleasePut + std::string(ROM_FILE_NAME) + kInCurrentFolder
                                  : image_banner_line(given_image);
    for (const char* line : {kTitle, kDashRule.text, image.c_str(), kDashRule.text}) {
        std::fputs(line, stdout);
        std::fputs("\n", stdout);
    }
    std::fputs("Press ENTER to begin extracting . . .", stdout);
    wait_for_enter();
}
