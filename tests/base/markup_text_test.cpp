// Text for the page and the tilesets: nothing in it can end a value or an
// element early, and the file stays valid UTF-8 whatever a name holds.
#include "base/markup_text.h"

#include <gtest/gtest.h>

namespace {

TEST(MarkupText, EscapesTheFiveAndShowsControlsAsTheConsoleDoes) {
    const struct {
        const char* text;
        const char* markup;
    } cases[] = {{"a < b & c > d", "a &lt; b &amp; c &gt; d"},
                 {"\"Kong's\"", "&quot;Kong&#39;s&quot;"},
                 {"plain", "plain"},
                 {"", ""},
                 // Valid UTF-8 without a control character, whatever a path holds.
                 {"evil\x1b]0;x\a\xff.smc", "evil\\e]0;x\\a\\xff.smc"},
                 {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"}};
    for (const auto& c : cases) EXPECT_EQ(markup_text(c.text), c.markup) << c.text;
}

// A tileset names the apostrophe as XML does.
TEST(MarkupText, TheApostropheAsTheCallerNamesIt) {
    EXPECT_EQ(markup_text("Kong's <1>", "&apos;"), "Kong&apos;s &lt;1&gt;");
}

}  // namespace
