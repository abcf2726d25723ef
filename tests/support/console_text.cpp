/*
 * The row walkers search for the next break from just past the last one and treat the text after
 * the final break separately, so text without a break still counts as one row.
 */
#include "support/console_text.h"

#include <algorithm>

std::string joined_rows(const std::string& printed, const std::string& indent) {
    const std::string row_break = "\n" + indent;
    std::string joined;
    size_t from = 0;
    for (size_t at = printed.find(row_break); at != std::string::npos;
         at = printed.find(row_break, from)) {
        joined += printed.substr(from, at - from) + " ";
        from = at + row_break.size();
    }
    return joined + printed.substr(from);
}

size_t columns_of(const std::string& row) {
    size_t columns = 0;
    // A UTF-8 continuation byte has 10 as its top bits and adds nothing: E2 80 94 counts as one
    // column.
    for (const char c : row) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return columns;
}

size_t widest_row(const std::string& printed) {
    size_t widest = 0, from = 0;
    for (size_t at = printed.find('\n'); at != std::string::npos; at = printed.find('\n', from)) {
        widest = std::max(widest, columns_of(printed.substr(from, at - from)));
        from = at + 1;
    }
    return std::max(widest, columns_of(printed.substr(from)));
}
