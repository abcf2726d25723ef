#include "base/console_rows.h"

#include <cstdio>

std::string last_columns(const std::string& text, size_t columns) {
    size_t at = text.size();
    for (size_t taken = 0; at > 0 && taken < columns; ++taken) {
        --at;
        while (at > 0 && continuation_byte(text[at])) --at;
    }
    return text.substr(at);
}

std::vector<std::string> wrap_to_columns(const std::string& text, size_t width) {
    std::vector<std::string> rows;
    size_t start = 0;
    while (start < text.size()) {
        // Walk one row's worth of columns, remembering the last blank.
        size_t at = start, columns = 0, blank = std::string::npos;
        while (at < text.size() && columns < width) {
            if (text[at] == ' ') blank = at;
            at++;
            while (at < text.size() && continuation_byte(text[at])) at++;
            columns++;
        }
        if (at == text.size()) {
            rows.push_back(text.substr(start));
            break;
        }
        if (text[at] == ' ') blank = at;  // the row ends exactly before a blank
        if (blank != std::string::npos && blank > start) {
            rows.push_back(text.substr(start, blank - start));
            start = blank + 1;
        } else {
            rows.push_back(text.substr(start, at - start));
            start = at;
        }
    }
    if (rows.empty()) rows.emplace_back();
    return rows;
}

std::vector<std::string> hanging_rows(const std::string& text, const std::string& indent) {
    std::vector<std::string> rows = wrap_to_columns(text);
    if (!indent.empty() && rows.size() > 1) {
        // Rewrap what follows the first row inside the narrower margin.
        std::string rest = text.substr(rows[0].size());
        while (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        const std::vector<std::string> tail =
            wrap_to_columns(rest, kConsoleColumns - indent.size());
        rows.resize(1);
        for (const std::string& row : tail) rows.push_back(indent + row);
    }
    return rows;
}

std::string wrapped_text(const std::string& text, const std::string& indent) {
    std::string rows;
    for (const std::string& row : hanging_rows(text, indent)) rows += row + "\n";
    return rows;
}

void print_wrapped(const std::string& text, const std::string& indent) {
    std::fputs(wrapped_text(text, indent).c_str(), stdout);
}
