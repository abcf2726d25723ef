// Reading what the program printed: wrapped rows and their widths.
#pragma once

#include <string>

// The text with each row that goes on under a hanging indent (indent: four
// blanks under a job, two under the way back's paragraphs)
// joined to the line it continues, so a check can name the whole line.
std::string joined_rows(const std::string& printed, const std::string& indent = "    ");

// Columns a row takes: one per UTF-8 character.
size_t columns_of(const std::string& row);

// Columns of the widest row of the text.
size_t widest_row(const std::string& printed);
