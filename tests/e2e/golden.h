// Golden transcripts: files under tests/e2e/golden/ compared whole, byte for
// byte. With GFXRIP_UPDATE_GOLDEN=1 in the environment the comparison writes
// the actual text into the file instead (see tests/e2e/update_golden.sh);
// review the diff like code.
#pragma once

#include <string>
#include <vector>

// Compares actual with the golden file whole; a failure names the first line
// that differs.
void expect_golden(const std::string& file, const std::string& actual);

// The golden file's text ("" when missing).
std::string golden_text(const std::string& file);

// Whether the golden file is there; a case can have one by name alone.
bool golden_exists(const std::string& file);

// The names of the files in a folder under golden/, sorted.
std::vector<std::string> golden_files(const std::string& folder);
