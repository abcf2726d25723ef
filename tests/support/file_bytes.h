// Whole-file reads and writes for tests and benchmarks.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Empty when the file cannot be read.
std::string read_file(const std::string& path);
std::vector<uint8_t> read_bytes(const std::string& path);

// Replace the file, creating its missing parent folders first.
void write_file(const std::string& path, const std::string& bytes);
void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Every regular file below root, by path relative to it, with its bytes;
// empty when root does not exist.
std::map<std::string, std::string> files_below(const std::string& root);

// The same files by name only, sorted, for a test that counts or names them.
std::vector<std::string> file_names_below(const std::string& root);

// Every folder and file below root, by path relative to it, sorted.
std::vector<std::string> entries_below(const std::string& root);
