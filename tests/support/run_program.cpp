#include "support/run_program.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <utility>

#include "support/process_group.h"

namespace {

// Every folder from path up to the root may be entered by any user.
bool reachable_by_all(std::filesystem::path path) {
    for (path = std::filesystem::absolute(path);; path = path.parent_path()) {
        struct stat info {};
        if (stat(path.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0) return false;
        if (path == path.parent_path()) return true;
    }
}

// A folder any user can reach, holding a copy of the program any user may
// run; removed with the object.
struct ProgramForAll {
    explicit ProgramForAll(const std::string& original) {
        std::string base = std::filesystem::temp_directory_path().string();
        for (const char* other : {"/tmp", "/var/tmp", "/dev/shm"}) {
            if (reachable_by_all(base)) break;
            base = other;
        }
        folder = std::make_unique<TempFolder>(base);
        chmod(folder->path.c_str(), 0755);
        program = folder->path + "/gfxrip";
        std::filesystem::copy_file(original, program);
        chmod(program.c_str(), 0755);
    }
    std::unique_ptr<TempFolder> folder;
    std::string program;
};

bool on_terminal(Console console) {
    return console == Console::Terminal || console == Console::TerminalWithLog;
}

// Everything the child needs, made before the fork: after it, the child only
// calls what is safe there.
struct Launch {
    std::vector<std::string> vars, args;
    std::vector<char*> envp, argv;
    std::string program, in_path, out_path, err_path;
    uid_t uid = 0;
    gid_t gid = 0;
    bool drop = false;
};

[[noreturn]] void start_child(const RunRequest& request, Launch& l) {
    if (!on_terminal(request.console)) setpgid(0, 0);
    if (chdir(request.dir.c_str()) != 0) _exit(126);
    if (!on_terminal(request.console)) {
        const int in = open(l.in_path.c_str(), O_RDONLY);
        const int err = open(l.err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || err < 0 || dup2(in, 0) < 0 || dup2(err, 2) < 0) _exit(126);
    }
    switch (request.console) {
        case Console::File:
        case Console::TerminalWithLog: {
            const int out = open(l.out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out < 0 || dup2(out, 1) < 0) _exit(126);
            break;
        }
        case Console::Full: {
            const int out = open("/dev/full", O_WRONLY);
            if (out < 0 || dup2(out, 1) < 0) _exit(126);
            break;
        }
        case Console::Closed:
            close(1);
            break;
        case Console::Terminal:
            break;
    }
    for (int signo : request.ignored) signal(signo, SIG_IGN);
    if (l.drop) {
        // Streams are open already; from here on the program has the rights
        // of nobody alone.
        if (setgroups(0, nullptr) != 0 || setgid(l.gid) != 0 || setuid(l.uid) != 0) _exit(125);
    }
    execve(l.program.c_str(), l.argv.data(), l.envp.data());
    _exit(127);
}

// Appends what fd holds beyond what was read before, without waiting.
void read_more(int fd, std::string& text) {
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
}

void pull(const Trigger& trigger, const RunRequest& request, pid_t pid, int terminal) {
    if (trigger.act) {
        trigger.act(request.dir, pid);
    } else if (terminal >= 0 && trigger.signo == SIGINT) {
        (void)!write(terminal, "\x03", 1);  // the terminal signals the whole foreground group
    } else {
        kill(trigger.to_group ? -pid : pid, trigger.signo);
    }
}

}  // namespace

ProgramRun run_gfxrip(const std::string& dir, const std::vector<std::string>& args,
                      const std::string& input, const std::vector<std::string>& env) {
    RunRequest request;
    request.dir = dir;
    request.args = args;
    request.input = input;
    request.env = env;
    return run_gfxrip(request);
}

long nobody_uid() {
    const passwd* user = getpwnam("nobody");
    return user != nullptr ? static_cast<long>(user->pw_uid) : -1;
}

std::string default_program() {
    const char* named = std::getenv("GFXRIP_PROGRAM");
    return named != nullptr && *named != '\0' ? named : GFXRIP_BINARY;
}

ProgramRun run_gfxrip(const RunRequest& request) {
    ProgramRun run;
    TempFolder io;
    Launch l;
    l.in_path = io.path + "/in";
    l.out_path = io.path + "/out";
    l.err_path = io.path + "/err";
    write_file(l.in_path, request.input);
    write_file(l.out_path, "");

    l.vars = {"PATH=/usr/bin:/bin"};
    bool locale_given = false;
    for (const std::string& v : request.env) locale_given |= v.rfind("LC_ALL=", 0) == 0;
    if (!locale_given) l.vars.push_back("LC_ALL=C");
    // Sanitizer settings of the test run reach the program too.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name))
            l.vars.push_back(std::string(name) + "=" + value);
    }
    l.vars.insert(l.vars.end(), request.env.begin(), request.env.end());
    for (std::string& v : l.vars) l.envp.push_back(v.data());
    l.envp.push_back(nullptr);

    l.program = request.program.empty() ? default_program() : request.program;
    std::unique_ptr<ProgramForAll> copy;
    if (request.as_nobody) {
        const passwd* nobody = getpwnam("nobody");
        if (nobody == nullptr) throw std::runtime_error("the system has no user nobody");
        l.uid = nobody->pw_uid;
        l.gid = nobody->pw_gid;
        l.drop = true;
        copy = std::make_unique<ProgramForAll>(l.program);
        l.program = copy->program;
    }
    l.args = request.args;
    l.argv = {l.program.data()};
    for (std::string& a : l.args) l.argv.push_back(a.data());
    l.argv.push_back(nullptr);

    int terminal = -1;
    pid_t pid;
    if (on_terminal(request.console)) {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(request.columns);
        size.ws_row = 50;
        // forkpty makes the child lead a session and a process group of its own.
        pid = forkpty(&terminal, nullptr, nullptr, &size);
    } else {
        pid = fork();
    }
    if (pid == 0) start_child(request, l);
    if (pid < 0) throw std::runtime_error("fork failed");
    // The child's own group, set on both sides so that no signal can miss it.
    if (!on_terminal(request.console)) setpgid(pid, pid);

    if (terminal >= 0) {
        fcntl(terminal, F_SETFL, O_NONBLOCK);
        if (!request.input.empty())
            (void)!write(terminal, request.input.data(), request.input.size());
    }
    const int log = open(l.out_path.c_str(), O_RDONLY);
    std::string logged;  // standard output in its file, as far as read
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(request.seconds);
    bool answered = !request.answer_banner, pulled = request.trigger.after.empty();
    // Since when the program has been asleep in a read of the terminal with
    // nothing new shown and nothing typed; a text that never comes then
    // fails the run in a second, not at the deadline.
    auto idle_since = std::chrono::steady_clock::now();
    int status = 0;
    rusage usage{};
    for (;;) {
        // Looked at before its output is read, so that all it printed before
        // it went to sleep is seen in this round.
        const bool reading = terminal >= 0 && waiting_for_input(pid);
        const size_t shown = run.output.size() + logged.size();
        const bool answered_before = answered, pulled_before = pulled;
        if (terminal >= 0) {
            pollfd p{terminal, POLLIN, 0};
            if (poll(&p, 1, 10) > 0) read_more(terminal, run.output);
        } else {
            usleep(10'000);
        }
        if (!pulled && log >= 0) read_more(log, logged);
        const std::string& seen = request.console == Console::Terminal ? run.output : logged;
        if (!answered && seen.find("Press ENTER to begin") != std::string::npos) {
            (void)!write(terminal, "\n", 1);
            answered = true;
        }
        if (!pulled && seen.find(request.trigger.after) != std::string::npos) {
            pull(request.trigger, request, pid, terminal);
            pulled = true;
        }
        if (wait4(pid, &status, WNOHANG, &usage) == pid) break;
        const auto now = std::chrono::steady_clock::now();
        if (!reading || run.output.size() + logged.size() != shown || answered != answered_before ||
            pulled != pulled_before) {
            idle_since = now;
        }
        run.waited_for_input = now - idle_since > std::chrono::seconds(1);
        if (run.waited_for_input || now > deadline) {
            run.timed_out = true;
            kill(-pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            break;
        }
    }
    run.left_running = processes_in_group(pid);
    for (pid_t left : run.left_running) kill(left, SIGKILL);
    if (terminal >= 0) {
        // What the program printed last is still in the terminal.
        pollfd p{terminal, POLLIN, 0};
        while (poll(&p, 1, 50) > 0) {
            const size_t before = run.output.size();
            read_more(terminal, run.output);
            if (run.output.size() == before) break;  // closed
        }
        close(terminal);
    }
    if (log >= 0) close(log);
    if (WIFEXITED(status)) run.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    run.max_rss_kib = usage.ru_maxrss;
    switch (request.console) {
        case Console::File:
            run.output = read_file(l.out_path);
            run.errors = read_file(l.err_path);
            break;
        case Console::Full:
        case Console::Closed:
            run.errors = read_file(l.err_path);
            break;
        case Console::Terminal:
            break;
        case Console::TerminalWithLog:
            run.errors = std::move(run.output);  // what the terminal showed
            run.output = read_file(l.out_path);
            break;
    }
    return run;
}
