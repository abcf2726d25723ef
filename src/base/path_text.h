// Paths as text: the few tests and edits the rooms make on file names.
#pragma once

#include <string>
#include <string_view>

inline bool ends_with(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// "PAL Files/Levels/Jungles.PAL" -> "Jungles.PAL"
inline std::string file_name(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "Resources/Sheets/Jungles.png" -> "Resources/Sheets/Jungles"; a dot that
// starts the last name, or lies in a folder's, is no extension.
inline std::string without_extension(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t name = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    return dot == std::string::npos || dot <= name ? path : path.substr(0, dot);
}

// "Resources/Tiles/Levels/Jungles.png" -> "Resources/Tiles/Levels"; "." for
// a bare name, "/" for a name at the root.
inline std::string folder_of(std::string_view path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return ".";
    return slash == 0 ? "/" : std::string(path.substr(0, slash));
}

// "Resources/Tilesets/Jungles/" -> "Resources/Tilesets/Jungles"
inline std::string without_trailing_slashes(std::string path) {
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}
