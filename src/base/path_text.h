// Paths as text: the few tests and edits the rooms make on file names.
#pragma once

#include <string>
#include <string_view>

inline bool ends_with(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// "Resources/Tilesets/Jungles/" -> "Resources/Tilesets/Jungles"
inline std::string without_trailing_slashes(std::string path) {
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}
