#include "base/printable_text.h"

#include <cstdio>

namespace {

// The escapes of codes 7 to 13: \a \b \t \n \v \f \r.
constexpr char kLetters[] = "abtnvfr";

bool continuation(std::string_view text, size_t at, unsigned char low = 0x80,
                  unsigned char high = 0xBF) {
    if (at >= text.size()) return false;
    const unsigned char c = static_cast<unsigned char>(text[at]);
    return c >= low && c <= high;
}

// Length of the valid UTF-8 sequence of two or more bytes at at, or 0.
size_t sequence_length(std::string_view text, size_t at) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    if (lead >= 0xC2 && lead <= 0xDF) return continuation(text, at + 1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // No overlong forms (E0) and no surrogates (ED).
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return continuation(text, at + 1, low, high) && continuation(text, at + 2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // Nothing overlong (F0) and nothing past U+10FFFF (F4).
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return continuation(text, at + 1, low, high) && continuation(text, at + 2) &&
                       continuation(text, at + 3)
                   ? 4
                   : 0;
    }
    return 0;
}

// U+E000 and below as a three-byte sequence.
unsigned code_point(std::string_view text, size_t at) {
    return (static_cast<unsigned char>(text[at]) & 0x0Fu) << 12 |
           (static_cast<unsigned char>(text[at + 1]) & 0x3Fu) << 6 |
           (static_cast<unsigned char>(text[at + 2]) & 0x3Fu);
}

// The zero-width characters and the marks, embeddings, overrides and
// isolates of bidirectional text: shown raw they make a name look other
// than it is.
bool hidden_format_character(unsigned code) {
    return (code >= 0x200B && code <= 0x200F) || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

std::string hex_escape(const char* form, unsigned value) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, form, value);
    return escaped;
}

}  // namespace

std::string printable(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c >= 0x20 && c < 0x7F) {
            shown += c == '\\' ? "\\\\" : std::string(1, static_cast<char>(c));
            ++at;
            continue;
        }
        if (c < 0x80) {
            if (c >= '\a' && c <= '\r') {
                shown += '\\';
                shown += kLetters[c - '\a'];
            } else {
                shown += c == 0x1B ? std::string("\\e") : hex_escape("\\x%02x", c);
            }
            ++at;
            continue;
        }
        const size_t length = sequence_length(text, at);
        if (length == 0) {
            shown += hex_escape("\\x%02x", c);
            ++at;
            continue;
        }
        // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
        const unsigned char second = static_cast<unsigned char>(text[at + 1]);
        if (c == 0xC2 && second < 0xA0) {
            shown += hex_escape("\\u%04x", second);
        } else if (length == 3 && hidden_format_character(code_point(text, at))) {
            shown += hex_escape("\\u%04x", code_point(text, at));
        } else {
            shown.append(text.substr(at, length));
        }
        at += length;
    }
    return shown;
}
