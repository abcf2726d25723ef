/*
 * Turns the text or bytes of a saved palette into a ColourList, or into a list without colours
 * whose problem says why. Both text readers check the size first, split the text into lines, check
 * the header lines and pass the colour lines to colour_line, which draws three numbers from
 * channel_at through one shared position. The binary reader judges by the size, and by a count
 * after the colours when the file is long enough to have one. The first fault ends the reading,
 * and no state is kept between calls.
 */
#include "insert/palette_forms.h"

#include <cstdlib>
#include <sstream>

#include "base/number_text.h"

namespace {

// The file's lines without their line ends.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // getline cuts at LF alone, so a CR LF file would leave a CR on its lines and the exact
        // header comparisons would fail.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// A whole number 0-255 at text[at], after blanks; at moves past it.
bool channel_at(const std::string& text, size_t& at, uint8_t& value) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    const size_t start = at;
    int number = 0;
    // Four digits at most are taken, so number stays at 9999 or below and cannot overflow. "0255"
    // gives 255 and passes, while "12345" stops at 1234 and fails the range test.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 4) {
        number = number * 10 + (text[at] - '0');
        ++at;
    }
    // at has not moved when no digit was found, which covers the end of the line, a letter and a
    // minus sign.
    if (at == start || number > 255) return false;
    value = static_cast<uint8_t>(number);
    return true;
}

// "R G B" with anything after a blank following B (GIMP's colour name).
bool colour_line(const std::string& line, bool name_allowed, Colour& colour) {
    size_t at = 0;
    // The calls run left to right on the same at and stop at the first failure. colour may then be
    // half filled, so a caller must drop it on false.
    if (!channel_at(line, at, colour.red) || !channel_at(line, at, colour.green) ||
        !channel_at(line, at, colour.blue)) {
        return false;
    }
    if (at == line.size()) return true;
    // "10 20 30x" is refused whether or not a name is allowed; "10 20 30 x" passes only with one.
    // Without a name, trailing blanks still pass.
    if (line[at] != ' ' && line[at] != '\t') return false;
    if (name_allowed) return true;
    return line.find_first_not_of(" \t", at) == std::string::npos;
}

// Builds a fresh list, so colours read before the bad line are not handed on with the problem.
ColourList list_refused(std::string problem) {
    ColourList list;
    list.problem = std::move(problem);
    return list;
}

std::string line_problem(size_t number) {
    return "line " + std::to_string(number) + " is not a colour (\"R G B\", each 0 to 255)";
}

// A text palette past the bound is refused whole, never read as the colours
// its start holds (the caller may have cut it there).
std::string text_size_problem(const std::string& text) {
    if (text.size() <= kMaxPaletteTextBytes) return "";
    return "more than " + with_thousands(kMaxPaletteTextBytes) +
           " bytes, far more than a palette takes";
}

}  // namespace

ColourList read_gimp_palette(const std::string& text) {
    if (std::string problem = text_size_problem(text); !problem.empty()) {
        return list_refused(std::move(problem));
    }
    const std::vector<std::string> lines = lines_of(text);
    // Empty text gives no lines at all, so that is tested before lines[0] is touched.
    if (lines.empty() || lines[0] != kGimpPaletteHeader) {
        return list_refused(std::string("does not start with \"") + kGimpPaletteHeader + "\"");
    }
    ColourList list;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // rfind with position 0 matches only at the start of the line. These lines are skipped
        // between colours as well as above them, but a line holding just blanks is not empty and
        // is refused as a colour.
        if (line.empty() || line[0] == '#' || line.rfind(kGimpPaletteName, 0) == 0 ||
            line.rfind(kGimpPaletteColumns, 0) == 0) {
            continue;
        }
        Colour colour{};
        if (!colour_line(line, true, colour)) return list_refused(line_problem(i + 1));
        list.colours.push_back(colour);
    }
    return list;
}

ColourList read_jasc_palette(const std::string& text) {
    if (std::string problem = text_size_problem(text); !problem.empty()) {
        return list_refused(std::move(problem));
    }
    const std::vector<std::string> lines = lines_of(text);
    // The size test comes first because lines[0] to lines[2] are read without another check.
    if (lines.size() < 3 || lines[0] != kJascPaletteHeader || lines[1] != kJascPaletteVersion) {
        return list_refused(std::string("does not start with \"") + kJascPaletteHeader +
                            "\" and \"" + kJascPaletteVersion + "\"");
    }
    const std::string& count_line = lines[2];
    // One to four digits and nothing else, so strtoul below can neither overflow nor meet a sign
    // or a blank.
    if (count_line.empty() || count_line.size() > 4 ||
        count_line.find_first_not_of("0123456789") != std::string::npos) {
        return list_refused("line 3 is not a count of colours");
    }
    const size_t count = std::strtoul(count_line.c_str(), nullptr, 10);
    ColourList list;
    for (size_t i = 3; i < lines.size(); ++i) {
        // One empty line is let through at the very end, as in a file ending with two line ends.
        // Anywhere else an empty line is refused as a colour.
        if (lines[i].empty() && i + 1 == lines.size()) break;
        Colour colour{};
        if (!colour_line(lines[i], false, colour)) return list_refused(line_problem(i + 1));
        list.colours.push_back(colour);
    }
    if (list.colours.size() != count) {
        return list_refused("says " + std::to_string(count) + " colours but holds " +
                            std::to_string(list.colours.size()));
    }
    return list;
}

ColourList read_adobe_colour_table(const std::vector<uint8_t>& act) {
    constexpr size_t kEntries = kActColourBytes / 3;
    if (act.size() != kActColourBytes && act.size() != kActBytes) {
        // A larger file may have been read only this far.
        return list_refused((act.size() > kActBytes ? "more than " + std::to_string(kActBytes)
                                                    : std::to_string(act.size())) +
                            " bytes, not " + std::to_string(kActColourBytes) + " or " +
                            std::to_string(kActBytes));
    }
    size_t count = kEntries;
    if (act.size() == kActBytes) {
        // The count is stored high byte first: 0x01 0x00 gives 256.
        count = static_cast<size_t>(act[kActColourBytes] << 8 | act[kActColourBytes + 1]);
        // The upper bound keeps the loop below inside the colour bytes, clear of the count itself.
        if (count == 0 || count > kEntries) {
            return list_refused("a count of " + std::to_string(count) + " colours");
        }
    }
    ColourList list;
    for (size_t k = 0; k < count; ++k) {
        list.colours.push_back({act[3 * k], act[3 * k + 1], act[3 * k + 2]});
    }
    return list;
}
