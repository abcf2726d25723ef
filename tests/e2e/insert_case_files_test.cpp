// The way back's cases that are files, found by a glob as rgbds finds its
// cases: insert_cases/NAME.edit says what is changed in a copy of the clean
// run's folder, NAME.out the lines --insert prints (each looked for in its
// output, paragraphs joined), and NAME.crc32 the CRC-32 of the new image it
// writes; without one, the case is refused and nothing is written. Adding a
// case needs no code.
//
// An edit is one line of words:
//   xor PATH AT BYTE     the byte at AT (hex) of the form PATH xored with BYTE (hex)
//   set PATH AT BYTE...  the bytes from AT (hex) replaced by those given (hex)
//   line PATH N TEXT     line N (from 1) of the text form PATH replaced by TEXT,
//                        kept with the line ending the file has ("\r\n" or "\n")
//   write PATH TEXT      the whole file replaced by TEXT ("\n" a line break)
// PATH is relative to the run's folder, with "%20" for a space.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/scenarios.h"
#include "support/bps_apply.h"
#include "support/console_text.h"
#include "support/file_bytes.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

const std::string kInsertCases = GFXRIP_INSERT_CASES_DIR;
constexpr char kEditedImage[] = "run/Donkey Kong Country (U) (V1.0) [!] (edited).smc";
constexpr char kEditedPatch[] = "run/Donkey Kong Country (U) (V1.0) [!] (edited).bps";

std::vector<std::string> case_names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kInsertCases)) {
        if (entry.path().extension() == ".edit") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string with_spaces(std::string path) {
    for (size_t at; (at = path.find("%20")) != std::string::npos;) path.replace(at, 3, " ");
    return path;
}

// Applies one line of NAME.edit in folder; returns what is wrong with it.
std::string apply_edit(const std::string& folder, const std::string& edit) {
    std::istringstream words(edit);
    std::string verb, path;
    words >> verb >> path;
    path = folder + "/" + with_spaces(path);
    if (verb == "xor") {
        std::string at, mask;
        words >> at >> mask;
        std::vector<uint8_t> bytes = read_bytes(path);
        const size_t k = std::stoul(at, nullptr, 16);
        if (k >= bytes.size()) return "no byte " + at + " in " + path;
        bytes[k] ^= static_cast<uint8_t>(std::stoul(mask, nullptr, 16));
        write_bytes(path, bytes);
        return "";
    }
    if (verb == "set") {
        std::string at;
        words >> at;
        std::vector<uint8_t> bytes = read_bytes(path);
        size_t k = std::stoul(at, nullptr, 16);
        for (std::string byte; words >> byte; ++k) {
            if (k >= bytes.size()) return "no byte " + std::to_string(k) + " in " + path;
            bytes[k] = static_cast<uint8_t>(std::stoul(byte, nullptr, 16));
        }
        write_bytes(path, bytes);
        return "";
    }
    if (verb == "write") {
        std::string text;
        std::getline(words >> std::ws, text);
        for (size_t at; (at = text.find("\\n")) != std::string::npos;) text.replace(at, 2, "\n");
        write_file(path, text);
        return "";
    }
    if (verb == "line") {
        size_t n = 0;
        words >> n;
        std::string text;
        std::getline(words >> std::ws, text);
        const std::string old = read_file(path);
        const std::string end = old.find("\r\n") != std::string::npos ? "\r\n" : "\n";
        std::vector<std::string> lines;
        for (size_t start = 0; start < old.size();) {
            const size_t stop = old.find(end, start);
            lines.push_back(old.substr(start, stop - start));
            start = stop == std::string::npos ? old.size() : stop + end.size();
        }
        if (n == 0 || n > lines.size()) return "no line " + std::to_string(n) + " in " + path;
        lines[n - 1] = text;
        std::string made;
        for (const std::string& l : lines) made += l + end;
        write_file(path, made);
        return "";
    }
    return "no such edit: " + edit;
}

uint32_t image_crc32(const std::vector<uint8_t>& bytes) {
    return static_cast<uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(bytes.size())));
}

class InsertCase : public ::testing::TestWithParam<std::string> {};

TEST_P(InsertCase, PrintsItsLinesAndWritesItsImage) {
    const std::string name = GetParam();
    TempFolder temp;
    const std::vector<uint8_t> original = read_bytes(standin_image_path());
    write_bytes(temp.path + "/" + kImageName, original);
    copy_run_forms(temp.path + "/run");
    std::istringstream edits(read_file(kInsertCases + "/" + name + ".edit"));
    for (std::string edit; std::getline(edits, edit);) {
        if (edit.empty() || edit[0] == '#') continue;
        const std::string problem = apply_edit(temp.path + "/run", edit);
        ASSERT_EQ(problem, "");
    }

    const ProgramRun result = run_gfxrip(temp.path, {"--insert", "run"});
    const std::string printed = joined_rows(result.output, "  ");
    std::istringstream lines(read_file(kInsertCases + "/" + name + ".out"));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) {
            EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
        }
    }
    EXPECT_TRUE(read_bytes(temp.path + "/" + kImageName) == original) << "IMAGE changed";
    const std::string crc_path = kInsertCases + "/" + name + ".crc32";
    if (!fs::exists(crc_path)) {
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_FALSE(fs::exists(temp.path + "/" + kEditedImage));
        EXPECT_FALSE(fs::exists(temp.path + "/" + kEditedPatch));
        return;
    }
    EXPECT_EQ(result.exit_status, 0) << printed;
    const std::vector<uint8_t> made = read_bytes(temp.path + "/" + kEditedImage);
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", image_crc32(made));
    std::string want = read_file(crc_path);
    want.erase(want.find_last_not_of(" \n") + 1);
    EXPECT_EQ(crc, want) << "the new image";
    const BpsApplied applied = apply_bps(original, read_bytes(temp.path + "/" + kEditedPatch));
    EXPECT_EQ(applied.problem, "");
    EXPECT_TRUE(applied.target == made) << "the patch does not make the new image";
}

INSTANTIATE_TEST_SUITE_P(Files, InsertCase, ::testing::ValuesIn(case_names()),
                         [](const auto& param_info) { return param_info.param; });

}  // namespace
