// The man page against what the program and the README say: every option
// of --help, every exit status of the README's table, every kind of file
// the clean run wrote; and mandoc finds nothing to warn about.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "e2e/scenarios.h"
#include "e2e/transcript_lines.h"
#include "support/file_bytes.h"

namespace fs = std::filesystem;

namespace {

const char kMandoc[] = "/usr/bin/mandoc";

// What a command printed on standard output.
std::string output_of(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// The page as a reader sees it, set by mandoc as plain text; bold and
// underlined letters come as overstrikes ("x\bx"), of which the last stays.
std::string page_as_text() {
    const std::string set =
        output_of(std::string(kMandoc) + " -T ascii -O width=200 '" + GFXRIP_MAN_PAGE + "'");
    std::string text;
    for (char c : set) {
        if (c == '\b') {
            if (!text.empty()) text.pop_back();
        } else {
            text += c;
        }
    }
    return text;
}

// The rows of one section: from its heading to the next.
std::vector<std::string> section(const std::string& text, const std::string& heading) {
    std::vector<std::string> rows;
    bool in = false;
    for (const std::string& line : lines_of(text)) {
        const bool is_heading = !line.empty() && line[0] != ' ';
        if (is_heading) in = line == heading;
        if (in && !is_heading) rows.push_back(line);
    }
    return rows;
}

bool any_row_has(const std::vector<std::string>& rows, const std::vector<std::string>& parts) {
    for (const std::string& row : rows) {
        bool all = true;
        for (const std::string& part : parts) all = all && row.find(part) != std::string::npos;
        if (all) return true;
    }
    return false;
}

class ManPage : public testing::Test {
   protected:
    void SetUp() override {
        if (!fs::exists(kMandoc)) {
            GTEST_SKIP() << "mandoc is not installed (scripts/setup.sh --tests installs it)";
        }
        text = page_as_text();
        ASSERT_NE(text.find("EXIT STATUS"), std::string::npos) << GFXRIP_MAN_PAGE;
    }
    std::string text;
};

TEST_F(ManPage, LintFindsNothing) {
    EXPECT_EQ(
        output_of(std::string(kMandoc) + " -T lint -W warning '" + GFXRIP_MAN_PAGE + "' 2>&1"), "");
}

TEST_F(ManPage, NamesEveryOptionOfTheHelp) {
    TempFolder dir;
    const ProgramRun help = run_gfxrip(dir.path, {"--help"});
    ASSERT_EQ(help.exit_status, 0);
    const std::vector<std::string> options = section(text, "OPTIONS");
    static const std::regex option(R"(^  (-\w), (--[a-z-]+))");
    int named = 0;
    for (const std::string& line : lines_of(help.output)) {
        std::smatch m;
        if (!std::regex_search(line, m, option)) continue;
        EXPECT_TRUE(any_row_has(options, {m[1].str() + ", " + m[2].str()}))
            << m[1] << ", " << m[2] << " is not under OPTIONS";
        named++;
    }
    EXPECT_EQ(named, 7);
}

TEST_F(ManPage, NamesEveryExitStatusOfTheReadme) {
    const std::string readme = read_file(GFXRIP_README);
    const size_t table = readme.find("## Exit status");
    ASSERT_NE(table, std::string::npos);
    const std::vector<std::string> statuses = section(text, "EXIT STATUS");
    static const std::regex row(R"(^\| ([0-9][0-9 +n]*) \|(.*)\|$)");
    static const std::regex signal(R"((\d+) for (SIG[A-Z]+))");
    int rows = 0;
    for (const std::string& line : lines_of(readme.substr(table))) {
        std::smatch m;
        if (line.rfind("## ", 0) == 0 && rows > 0) break;
        if (!std::regex_search(line, m, row)) continue;
        rows++;
        const std::string status = m[1];
        EXPECT_TRUE(any_row_has(statuses, {"       " + status + " "}) ||
                    any_row_has(statuses, {"       " + status}))
            << status << " is not under EXIT STATUS";
        const std::string meaning = m[2];
        for (auto it = std::sregex_iterator(meaning.begin(), meaning.end(), signal);
             it != std::sregex_iterator(); ++it) {
            EXPECT_NE(text.find((*it)[1].str() + " for " + (*it)[2].str()), std::string::npos)
                << (*it)[0];
        }
    }
    EXPECT_EQ(rows, 4);
}

// Each kind of file the clean run wrote, by its folder and extension (the
// names of sets and palettes stand for many), is under FILES.
TEST_F(ManPage, NamesEveryKindOfFileARunWrites) {
    const std::vector<std::string> files = section(text, "FILES");
    std::set<std::pair<std::string, std::string>> kinds;
    for (const std::string& path : file_names_below(clean_run_root())) {
        const fs::path p(path);
        auto part = p.begin();
        std::string folder = part->string();
        if (folder == "Resources") folder += "/" + (++part)->string();
        kinds.insert({p.has_parent_path() ? folder + "/" : "", p.extension().string()});
    }
    EXPECT_EQ(kinds.size(), 17u);
    for (const auto& [folder, extension] : kinds) {
        EXPECT_TRUE(any_row_has(files, {folder, extension}))
            << folder << "*" << extension << " is not under FILES";
    }
    for (const auto& entry : fs::directory_iterator(clean_run_root() + "/PAL Files")) {
        const std::string group = entry.path().filename().string() + "/";
        EXPECT_TRUE(any_row_has(files, {group})) << group;
    }
}

}  // namespace
