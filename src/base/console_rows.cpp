#include "base/console_rows.h"

#include <langinfo.h>
#include <wchar.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace {

// Set from the environment once; the progress bar's block asks the same.
bool utf8_locale() {
    static const bool utf8 = [] {
        std::setlocale(LC_CTYPE, "");
        return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    }();
    return utf8;
}

// The character at `at`: its length in bytes, and its columns in *columns.
size_t character_at(std::string_view text, size_t at, size_t* columns) {
    size_t length = 1;
    while (at + length < text.size() && continuation_byte(text[at + length])) ++length;
    if (!utf8_locale()) {
        *columns = length;
        return length;
    }
    std::mbstate_t state{};
    wchar_t wide = 0;
    const size_t decoded = std::mbrtowc(&wide, text.data() + at, length, &state);
    if (decoded != length) {
        // Not one whole character: each byte as a column of its own.
        *columns = 1;
        return 1;
    }
    const int width = ::wcwidth(wide);
    *columns = width < 0 ? 1 : static_cast<size_t>(width);
    return length;
}

}  // namespace

size_t display_columns(std::string_view text) {
    size_t total = 0;
    for (size_t at = 0, columns = 0; at < text.size(); total += columns) {
        at += character_at(text, at, &columns);
    }
    return total;
}

std::string last_columns(const std::string& text, size_t columns) {
    // Character starts, to walk back from the end.
    std::vector<size_t> starts, widths;
    for (size_t at = 0; at < text.size();) {
        size_t width = 0;
        const size_t length = character_at(text, at, &width);
        starts.push_back(at);
        widths.push_back(width);
        at += length;
    }
    size_t taken = 0, first = starts.size();
    while (first > 0 && taken + widths[first - 1] <= columns) taken += widths[--first];
    return first == starts.size() ? std::string() : text.substr(starts[first]);
}

std::string row_in_place(const std::string& text) {
    constexpr size_t kWidest = kConsoleColumns - 1;
    size_t at = 0, columns = 0;
    while (at < text.size()) {
        size_t wide = 0;
        const size_t length = character_at(text, at, &wide);
        if (columns + wide > kWidest) break;
        columns += wide;
        at += length;
    }
    return "\r" + text.substr(0, at) + std::string(kWidest - columns, ' ');
}

std::vector<std::string> wrap_to_columns(const std::string& text, size_t width) {
    std::vector<std::string> rows;
    size_t start = 0;
    while (start < text.size()) {
        // Walk one row's worth of columns, remembering the last blank; a
        // row holds at least one character, however wide.
        size_t at = start, columns = 0, blank = std::string::npos;
        while (at < text.size()) {
            size_t wide = 0;
            const size_t length = character_at(text, at, &wide);
            if (columns + wide > width && at > start) break;
            if (text[at] == ' ') blank = at;
            at += length;
            columns += wide;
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

namespace {

// The words of text: split at blanks outside double quotes. Inside them a
// backslash escapes the character after it (in_quotes writes \" and \\).
std::vector<std::string> quoted_words(const std::string& text) {
    std::vector<std::string> words(1);
    bool quoted = false, escaped = false;
    for (char c : text) {
        if (escaped) {
            escaped = false;
        } else if (quoted && c == '\\') {
            escaped = true;
        } else if (c == '"') {
            quoted = !quoted;
        }
        if (c == ' ' && !quoted) {
            if (!words.back().empty()) words.emplace_back();
            continue;
        }
        words.back() += c;
    }
    if (words.back().empty() && words.size() > 1) words.pop_back();
    return words;
}

// A word wider than width with its quoted part cut to its end; a word
// without quotes is left for the rows to break.
std::string fitted_word(const std::string& word, size_t width) {
    const size_t open = word.find('"');
    size_t close = open == std::string::npos ? open : open + 1;
    while (close < word.size() && word[close] != '"') close += word[close] == '\\' ? 2 : 1;
    if (close >= word.size() || display_columns(word) <= width) return word;
    const std::string inside = word.substr(open + 1, close - open - 1);
    const size_t around = display_columns(word) - display_columns(inside);
    if (around + 4 > width) return word;
    // Cut where an escape starts, never inside one.
    const size_t cut = inside.size() - last_columns(inside, width - around - 3).size();
    size_t from = 0;
    while (from < cut) from += inside[from] == '\\' ? 2 : 1;
    return word.substr(0, open + 1) + "..." + inside.substr(from) + word.substr(close);
}

}  // namespace

std::vector<std::string> rows_with_whole_quotes(const std::string& text,
                                                const std::string& indent) {
    std::vector<std::string> rows(1);
    size_t width = kConsoleColumns;
    for (const std::string& whole : quoted_words(text)) {
        const std::string word = fitted_word(whole, kConsoleColumns - indent.size());
        const size_t used = display_columns(rows.back());
        const size_t wide = display_columns(word);
        if (rows.back().empty() ? wide <= width : used + 1 + wide <= width) {
            rows.back() += (rows.back().empty() ? "" : " ") + word;
            continue;
        }
        if (!rows.back().empty()) {
            width = kConsoleColumns - indent.size();
            rows.emplace_back();
        }
        // A word no row can hold (no quotes to cut) breaks between its
        // characters, as hanging_rows breaks it.
        const std::vector<std::string> pieces = wrap_to_columns(word, width);
        rows.back() = pieces[0];
        rows.insert(rows.end(), pieces.begin() + 1, pieces.end());
        width = kConsoleColumns - indent.size();
    }
    for (size_t i = 1; i < rows.size(); ++i) rows[i] = indent + rows[i];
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
