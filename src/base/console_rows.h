// Rows of console text that fit the 80 columns every row keeps to, on a
// terminal of any width and in a log.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Widest row the program ever prints.
constexpr size_t kConsoleColumns = 80;

// Rows of at most width columns (a column per UTF-8 character), broken at
// the last blank that fits and, for a word wider than a row, inside it.
std::vector<std::string> wrap_to_columns(const std::string& text, size_t width = kConsoleColumns);

// Prints text to standard output as wrapped rows, each ended by a line
// break. Rows after the first start with indent, counted in their width, so
// a message under a job line keeps its margin.
void print_wrapped(const std::string& text, const std::string& indent = "");
