// Rows of console text that fit the 80 columns every row keeps to, on a
// terminal of any width and in a log.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Widest row the program ever prints.
constexpr size_t kConsoleColumns = 80;

// A line of one character across every column, under a heading. It fills
// its row with no line break of its own, as on an 80-column console; the
// text after it ends the row.
struct ConsoleRule {
    char text[kConsoleColumns + 1];
};

constexpr ConsoleRule console_rule(char c) {
    ConsoleRule rule{};
    for (size_t i = 0; i < kConsoleColumns; ++i) rule.text[i] = c;
    return rule;
}

inline constexpr ConsoleRule kUnderscoreRule = console_rule('_');
inline constexpr ConsoleRule kDashRule = console_rule('-');

// A byte that continues a UTF-8 character rather than starting one.
constexpr bool continuation_byte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Columns a constant line of the program takes: one per UTF-8 character,
// as each of its characters is one column wide. At compile time, so that
// such a line is checked to fit.
constexpr size_t console_columns(std::string_view text) {
    size_t columns = 0;
    for (char c : text) columns += continuation_byte(c) ? 0 : 1;
    return columns;
}

// Columns text from outside takes on the console: each character's display
// width (wcwidth: two for a CJK character, none for a combining mark) under
// a UTF-8 locale, one a byte under any other.
size_t display_columns(std::string_view text);

// The end of text that fits in `columns` display columns, no character cut.
std::string last_columns(const std::string& text, size_t columns);

// Rows of at most width display columns, broken at the last blank that
// fits and, for a word wider than a row, between two of its characters.
std::vector<std::string> wrap_to_columns(const std::string& text, size_t width = kConsoleColumns);

// Rows of at most 80 columns; rows after the first start with indent,
// counted in their width, so that a message under a job line keeps its
// margin (a hanging indent).
std::vector<std::string> hanging_rows(const std::string& text, const std::string& indent);

// hanging_rows for a line that quotes paths: a quoted path is never split
// across rows. The row breaks before it where it fits on a row, and one
// wider than a row is cut to its end behind "...", as the banner shows the
// image's path (the file's own name says most).
std::vector<std::string> rows_with_whole_quotes(const std::string& text, const std::string& indent);

// hanging_rows as console text: each row ended by a line break.
std::string wrapped_text(const std::string& text, const std::string& indent = "");

// A row a terminal rewrites in place (a count while work goes on): a
// carriage return, then text cut to 79 columns and padded with blanks to
// them, so that no earlier row's end stays and the cursor never reaches the
// last column, where a terminal would wrap. Its user ends it with a line
// break once it is final.
std::string row_in_place(const std::string& text);

// Prints wrapped_text to standard output.
void print_wrapped(const std::string& text, const std::string& indent = "");
