// Text inside the files other programs parse as markup: the overview page
// (HTML) and the Tiled tilesets (XML).
#pragma once

#include <string>
#include <string_view>

// text in an element or a quoted attribute: & < > " and ' as entities, the
// apostrophe as `apostrophe` names it ("&#39;" on the page, XML's "&apos;"
// in a tileset), and control characters and bytes that are not UTF-8
// written as the console writes them (printable), so that the file is valid
// UTF-8 and no character of it can end a value early.
std::string markup_text(std::string_view text, const char* apostrophe = "&#39;");
