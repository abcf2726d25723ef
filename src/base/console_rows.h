// Rows of console text that fit the 80 columns every row keeps to, on a
// terminal of any width and in a log.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Widest row the program ever prints.
constexpr size_t kConsoleColumns = 80;

// Columns text takes on the console: one per UTF-8 character.
size_t console_columns(std::string_view text);

// The last `columns` characters of text, none of them cut.
std::string last_columns(const std::string& text, size_t columns);

// Rows of at most width columns (a column per UTF-8 character), broken at
// the last blank that fits and, for a word wider than a row, inside it.
std::vector<std::string> wrap_to_columns(const std::string& text, size_t width = kConsoleColumns);

// Rows of at most 80 columns; rows after the first start with indent,
// counted in their width, so that a message under a job line keeps its
// margin (a hanging indent).
std::vector<std::string> hanging_rows(const std::string& text, const std::string& indent);

// Prints text to standard output as hanging_rows, each ended by a line break.
void print_wrapped(const std::string& text, const std::string& indent = "");
