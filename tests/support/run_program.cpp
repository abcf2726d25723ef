#include "support/run_program.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

TempFolder::TempFolder() : TempFolder(std::filesystem::temp_directory_path().string()) {}

TempFolder::TempFolder(const std::string& base) {
    std::string tmpl = base + "/gfxrip-test-XXXXXX";
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = tmpl;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

ProgramRun run_gfxrip(const std::string& dir, const std::string& input,
                      const std::vector<std::string>& env) {
    return run_gfxrip(RunRequest{dir, {}, input, env, false});
}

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
    ProgramForAll() {
        std::string base = std::filesystem::temp_directory_path().string();
        for (const char* other : {"/tmp", "/var/tmp", "/dev/shm"}) {
            if (reachable_by_all(base)) break;
            base = other;
        }
        folder = std::make_unique<TempFolder>(base);
        chmod(folder->path.c_str(), 0755);
        program = folder->path + "/gfxrip";
        std::filesystem::copy_file(GFXRIP_BINARY, program);
        chmod(program.c_str(), 0755);
    }
    std::unique_ptr<TempFolder> folder;
    std::string program;
};

}  // namespace

long nobody_uid() {
    const passwd* user = getpwnam("nobody");
    return user != nullptr ? static_cast<long>(user->pw_uid) : -1;
}

ProgramRun run_gfxrip(const RunRequest& request) {
    TempFolder io;
    const std::string in_path = io.path + "/in", out_path = io.path + "/out",
                      err_path = io.path + "/err";
    write_file(in_path, request.input);

    // Built before the fork: the child only calls what is safe there.
    std::vector<std::string> vars = {"PATH=/usr/bin:/bin"};
    bool locale_given = false;
    for (const std::string& v : request.env) locale_given |= v.rfind("LC_ALL=", 0) == 0;
    if (!locale_given) vars.push_back("LC_ALL=C");
    // Sanitizer settings of the test run reach the program too.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) vars.push_back(std::string(name) + "=" + value);
    }
    vars.insert(vars.end(), request.env.begin(), request.env.end());
    std::vector<char*> envp;
    for (std::string& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::unique_ptr<ProgramForAll> copy;
    if (request.as_nobody) copy = std::make_unique<ProgramForAll>();
    std::string program = copy ? copy->program : std::string(GFXRIP_BINARY);
    std::vector<std::string> args = request.args;
    std::vector<char*> argv = {program.data()};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const passwd* nobody = request.as_nobody ? getpwnam("nobody") : nullptr;
    const uid_t uid = nobody != nullptr ? nobody->pw_uid : 0;
    const gid_t gid = nobody != nullptr ? nobody->pw_gid : 0;

    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(request.dir.c_str()) != 0) _exit(126);
        int in = open(in_path.c_str(), O_RDONLY);
        int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (request.as_nobody) {
            // Streams are open already; from here on the program has the
            // rights of nobody alone.
            if (nobody == nullptr || setgroups(0, nullptr) != 0 || setgid(gid) != 0 ||
                setuid(uid) != 0) {
                _exit(125);
            }
        }
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    ProgramRun run;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        run.exit_status = WEXITSTATUS(status);
    }
    run.output = read_file(out_path);
    run.errors = read_file(err_path);
    return run;
}
