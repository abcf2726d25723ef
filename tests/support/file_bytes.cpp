/*
 * Moves whole files between disk and memory and lists folder trees in a repeatable order. The
 * byte-vector forms go through the string forms, so both share one reading and one writing path,
 * and the map of a tree is built from its sorted name list. A file that cannot be opened reads the
 * same as an empty one.
 */
#include "support/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

std::string read_file(const std::string& path) {
    // Sized once and read in whole: the tests read whole trees of files, and
    // a stream copies each byte through its buffer, slowly in the sanitizer
    // build.
    std::string bytes;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    struct stat st;
    // The size is only a hint: the loop reads on until read returns 0, so files under /proc, which
    // report size 0, still come in.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(n));
    close(fd);
    return bytes;
}

std::vector<uint8_t> read_bytes(const std::string& path) {
    const std::string bytes = read_file(path);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void write_file(const std::string& path, const std::string& bytes) {
    const fs::path parent = fs::path(path).parent_path();
    // A bare name such as "a.bin" has an empty parent path, so there is no folder to make.
    if (!parent.empty()) fs::create_directories(parent);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    write_file(path, std::string(bytes.begin(), bytes.end()));
}

std::vector<std::string> file_names_below(const std::string& root) {
    std::vector<std::string> names;
    if (!fs::exists(root)) return names;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // lexically: fs::relative resolves every folder of both paths anew.
        if (entry.is_regular_file()) {
            names.push_back(entry.path().lexically_relative(root).string());
        }
    }
    // Directory iteration has no specified order, so lists are comparable only once sorted.
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, std::string> files_below(const std::string& root) {
    std::map<std::string, std::string> files;
    for (const std::string& name : file_names_below(root)) {
        files[name] = read_file(root + "/" + name);
    }
    return files;
}

std::vector<std::string> entries_below(const std::string& root) {
    std::vector<std::string> entries;
    // A missing root makes the iterator throw here, where file_names_below returns an empty list.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        entries.push_back(entry.path().lexically_relative(root).string());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}
