// A fresh folder for a test, removed with the object.
#pragma once

#include <string>

// A fresh folder under the system's temporary folder (or under base),
// removed with all it holds when the object goes. Its name is short, so that
// the paths under it that a job's lines print wrap only between words.
struct TempFolder {
    TempFolder();
    explicit TempFolder(const std::string& base);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string path;  // without a "/" at the end
};
