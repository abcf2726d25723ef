/*
 * Escapes in a single pass over what printable returns, so that the ampersand of an entity just
 * written is not escaped again.
 */
#include "base/markup_text.h"

#include "base/printable_text.h"

std::string markup_text(std::string_view raw, const char* apostrophe) {
    const std::string text = printable(raw);
    std::string markup;
    // A lower bound: each entity is longer than its character, and the string grows then.
    markup.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                markup += "&amp;";
                break;
            case '<':
                markup += "&lt;";
                break;
            case '>':
                markup += "&gt;";
                break;
            case '"':
                markup += "&quot;";
                break;
            case '\'':
                markup += apostrophe;
                break;
            default:
                markup += c;
        }
    }
    return markup;
}
