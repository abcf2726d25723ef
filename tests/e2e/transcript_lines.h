// Console transcripts split into lines, for checks of whole lines.
#pragma once

#include <string>
#include <vector>

// The text split at each "\n"; a final "\n" gives no empty last line.
std::vector<std::string> lines_of(const std::string& text);

// Columns a line takes: one per UTF-8 character.
size_t columns_of(const std::string& line);

// The banner as a run prints it, up to and including the line break after
// the prompt that a skipped wait prints.
extern const char kBanner[];
