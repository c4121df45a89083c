#include "run_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

extern char **environ;

namespace vga_cc {

volatile sig_atomic_t running_child = 0;

ProcessResult run_process(const std::vector<std::string> &argv, bool capture_stderr) {
    ProcessResult result;
    std::vector<char *> args;
    for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);

    int pipe_fds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (capture_stderr) {
        if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
            std::fprintf(stderr, "vga-cc: cannot make a pipe: %s\n", std::strerror(errno));
            result.status = 127;
            return result;
        }
        posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
    }
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (capture_stderr) close(pipe_fds[1]);
    if (error != 0) {
        if (capture_stderr) close(pipe_fds[0]);
        std::fprintf(stderr, "vga-cc: cannot run %s: %s\n", args[0], std::strerror(error));
        result.status = 127;
        return result;
    }
    running_child = pid;
    if (capture_stderr) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
            if (n > 0) result.stderr_text.append(buffer, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR) break;
        }
        close(pipe_fds[0]);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    running_child = 0;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
    return result;
}

std::vector<std::string> compiler_include_dirs(const std::string &compiler, bool cxx) {
    // stdin from /dev/null: the compiler preprocesses an empty file.
    const std::string command = "'" + compiler + "' -x " + (cxx ? "c++" : "c") + " -E -Wp,-v - </dev/null 2>&1 >/dev/null";
    std::vector<std::string> dirs;
    if (compiler.find('\'') != std::string::npos) return dirs;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return dirs;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    pclose(pipe);
    std::istringstream lines(text);
    std::string line;
    bool in_list = false;
    while (std::getline(lines, line)) {
        if (line.rfind("#include <...> search starts here:", 0) == 0) in_list = true;
        else if (line.rfind("End of search list.", 0) == 0) break;
        else if (in_list && line.size() > 1 && line[0] == ' ') dirs.push_back(line.substr(1));
    }
    return dirs;
}

}  // namespace vga_cc
