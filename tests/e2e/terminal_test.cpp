// A run on a real terminal: tmux at 80 and at 132 columns, ENTER typed at
// both waits, the screen read back with capture-pane. Every row must start
// where the text means it to, so the screen is the golden UTF-8 transcript
// row for row: nothing runs into the row after it on the wide terminal, and
// nothing leaves a blank row on the narrow one.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wchar.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/golden.h"
#include "e2e/scenarios.h"
#include "e2e/transcript_lines.h"
#include "support/process_group.h"
#include "support/shell_text.h"

namespace fs = std::filesystem;

namespace {

// One tmux server of our own, on a socket in a folder of our own; it is
// ended by that socket and no other.
class Tmux {
   public:
    explicit Tmux(const std::string& folder) : socket_(folder + "/tmux.sock") {}
    ~Tmux() { (void)run({"kill-server"}); }

    // Runs one tmux command and returns what it printed; ok says whether it
    // exited with status 0.
    std::string run(const std::vector<std::string>& args, bool* ok = nullptr) const {
        std::vector<std::string> all = {"tmux", "-u", "-f", "/dev/null", "-S", socket_};
        all.insert(all.end(), args.begin(), args.end());
        int out[2];
        if (pipe(out) != 0) return "";
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            for (std::string& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            execvp("tmux", argv.data());
            _exit(127);
        }
        close(out[1]);
        std::string text;
        char buf[4096];
        ssize_t n;
        while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
        close(out[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (ok != nullptr) *ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return text;
    }

    // The whole pane, scrolled-off rows included, with the blank rows below
    // the text dropped.
    std::vector<std::string> screen() const {
        std::vector<std::string> rows = lines_of(run({"capture-pane", "-p", "-S", "-", "-t", "t"}));
        while (!rows.empty() && rows.back().empty()) rows.pop_back();
        return rows;
    }

    // Waits until some row of the pane is exactly row. Fails after timeout,
    // or at once when the program has ended without showing it (the shell
    // then prints "[exit N]"), or when it has sat two seconds waiting for
    // input on a screen that does not show it: a changed text is not waited
    // for until the timeout.
    ::testing::AssertionResult wait_for_row(const std::string& row, int seconds) const {
        const auto start = std::chrono::steady_clock::now();
        const pid_t shell =
            std::atoi(run({"display-message", "-p", "-t", "t", "#{pane_pid}"}).c_str());
        auto idle_since = start;
        std::vector<std::string> before;
        while (std::chrono::steady_clock::now() < start + std::chrono::seconds(seconds)) {
            // Looked at before the screen, so that all it showed before it
            // went to sleep is on the screen read.
            const pid_t program = shell > 0 ? child_of(shell) : 0;
            const bool reading = program > 0 && waiting_for_input(program);
            const std::vector<std::string> rows = screen();
            if (std::find(rows.begin(), rows.end(), row) != rows.end())
                return ::testing::AssertionSuccess();
            const auto now = std::chrono::steady_clock::now();
            for (const std::string& r : rows) {
                if (r.rfind("[exit ", 0) == 0) return missing(row, "ended", rows);
            }
            if (!reading || rows != before) idle_since = now;
            if (now - idle_since > std::chrono::seconds(2))
                return missing(row, "waits for input", rows);
            before = rows;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return missing(row, "is still running after " + std::to_string(seconds) + " s", screen());
    }

   private:
    static ::testing::AssertionResult missing(const std::string& row, const std::string& state,
                                              const std::vector<std::string>& rows) {
        ::testing::AssertionResult failure = ::testing::AssertionFailure();
        failure << "no row \"" << row << "\"; the program " << state << ", the screen ends:";
        for (size_t i = rows.size() > 12 ? rows.size() - 12 : 0; i < rows.size(); ++i)
            failure << "\n  " << rows[i];
        return failure;
    }

    std::string socket_;
};

class Terminal : public ::testing::TestWithParam<int> {};

TEST_P(Terminal, EveryRowStartsWhereTheTextMeansItTo) {
    const int columns = GetParam();
    TempFolder dir;
    write_file(dir.path + "/" + kImageName, standin_image());

    std::string command =
        "cd " + shell_quoted(dir.path) + " && env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8 TERM=screen";
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name))
            command += " " + shell_quoted(std::string(name) + "=" + value);
    }
    command += " " + shell_quoted(GFXRIP_BINARY) + "; echo \"[exit $?]\"; sleep 600";

    Tmux tmux(dir.path);
    bool started = false;
    tmux.run({"new-session", "-d", "-s", "t", "-x", std::to_string(columns), "-y", "50", command},
             &started);
    ASSERT_TRUE(started) << "tmux could not start a session (is tmux installed?)";

    ASSERT_TRUE(tmux.wait_for_row("Press ENTER to begin extracting . . .", 60));
    tmux.run({"send-keys", "-t", "t", "Enter"});
    ASSERT_TRUE(
        tmux.wait_for_row("All resources have been extracted! Press ENTER to quit . . .", 600));
    tmux.run({"send-keys", "-t", "t", "Enter"});
    ASSERT_TRUE(tmux.wait_for_row("[exit 0]", 60));

    std::vector<std::string> rows = tmux.screen();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), "[exit 0]");
    rows.pop_back();
    const std::vector<std::string> expected = lines_of(golden_text("clean_utf8.txt"));
    ASSERT_FALSE(expected.empty());
    for (size_t i = 0; i < std::max(rows.size(), expected.size()); i++) {
        const std::string got = i < rows.size() ? rows[i] : "(none)";
        const std::string want = i < expected.size() ? expected[i] : "(none)";
        ASSERT_EQ(got, want) << "row " << i + 1 << " at " << columns << " columns";
    }
}

// An image named in Japanese, two columns a character, that is not there:
// the banner keeps the end of the name within 80 columns, and the line that
// says it cannot be opened wraps by the columns the terminal gives it. The
// pane's wrapped rows are joined (-J), so a row too wide shows whole.
TEST(WideCharacters, KeepEveryRowWithinEightyColumns) {
    const std::string katakana =
        "\u30c9\u30f3\u30ad\u30fc\u30b3\u30f3\u30b0\u30ab\u30f3\u30c8\u30ea\u30fc";
    const std::string name = katakana + katakana + katakana + ".smc";  // 76 columns
    TempFolder dir;
    std::string command =
        "cd " + shell_quoted(dir.path) + " && env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8 TERM=screen";
    for (const char* variable : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(variable))
            command += " " + shell_quoted(std::string(variable) + "=" + value);
    }
    command += " " + shell_quoted(GFXRIP_BINARY) + " --yes " + shell_quoted(name) +
               "; echo \"[exit $?]\"; sleep 600";
    Tmux tmux(dir.path);
    bool started = false;
    tmux.run({"new-session", "-d", "-s", "t", "-x", "80", "-y", "50", command}, &started);
    ASSERT_TRUE(started) << "tmux could not start a session (is tmux installed?)";
    ASSERT_TRUE(tmux.wait_for_row("[exit 1]", 60));

    std::vector<std::string> rows =
        lines_of(tmux.run({"capture-pane", "-p", "-J", "-S", "-", "-t", "t"}));
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    // The last 27 characters of the name, 58 columns, after "..."
    const std::string banner =
        "Cartridge image: \"...\u30c8\u30ea\u30fc" + katakana + katakana + ".smc\"";
    const std::vector<std::string> expected = {
        "Cannot open",
        "\"" + name + "\":",  // 80 columns with the blank after it
        "No such file or directory",
        "Press ENTER to quit . . .",
    };
    const auto at = std::find(rows.begin(), rows.end(), banner);
    ASSERT_NE(at, rows.end()) << "no banner row of the name's end";
    const auto cannot = std::find(rows.begin(), rows.end(), expected[0]);
    ASSERT_LE(rows.end() - cannot, static_cast<long>(expected.size() + 1));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), cannot)) << *cannot;
    std::setlocale(LC_CTYPE, "C.UTF-8");
    for (const std::string& row : rows) {
        std::wstring wide(row.size(), L'\0');
        wide.resize(std::mbstowcs(wide.data(), row.c_str(), wide.size()));
        EXPECT_LE(wcswidth(wide.c_str(), wide.size()), 80) << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, Terminal, ::testing::Values(80, 132),
                         [](const auto& row) { return std::to_string(row.param) + "Columns"; });

}  // namespace
