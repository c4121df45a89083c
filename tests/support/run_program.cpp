#include "support/run_program.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace {

void drain(int fd, std::string &into, bool &open) {
    char buf[65536];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) into.append(buf, (size_t)n);
    else if (n == 0 || errno != EAGAIN) open = false;
}

}  // namespace

RunningProgram::RunningProgram(const std::string &path, const std::map<std::string, std::string> &env,
                               const std::string &cwd, const std::function<void()> &in_child,
                               const std::vector<std::string> &args) {
    std::vector<char *> argv{const_cast<char *>(path.c_str())};
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        const int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        close(out[0]);
        close(err[0]);
        for (const auto &[k, v] : env) {
            if (v.empty()) unsetenv(k.c_str());
            else setenv(k.c_str(), v.c_str(), 1);
        }
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        if (in_child) in_child();
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
    fcntl(err_, F_SETFL, fcntl(err_, F_GETFL) | O_NONBLOCK);
}

RunningProgram::~RunningProgram() {
    if (!finished_ && pid_ > 0) {
        // Once reaped, the number may already be another process's.
        if (!reaped_) kill(pid_, SIGKILL);
        finish(5);
    }
}

bool RunningProgram::running() {
    if (finished_ || reaped_ || pid_ <= 0) return false;
    reaped_ = waitpid(pid_, &status_, WNOHANG) == pid_;
    return !reaped_;
}

const std::string &RunningProgram::err_so_far() {
    bool open = true;
    while (open && err_ >= 0) {
        pollfd p{err_, POLLIN, 0};
        if (poll(&p, 1, 0) != 1) break;
        const size_t before = r_.err.size();
        drain(err_, r_.err, open);
        if (r_.err.size() == before) break;
    }
    return r_.err;
}

RunResult RunningProgram::finish(double timeout_s) {
    if (finished_ || pid_ <= 0) return r_;
    bool out_open = true, err_open = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    while (out_open || err_open) {
        pollfd fds[2] = {{out_open ? out_ : -1, POLLIN, 0}, {err_open ? err_ : -1, POLLIN, 0}};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            if (!reaped_) kill(pid_, SIGKILL);
            r_.err += "\n[killed after timeout]";
            break;
        }
        if (poll(fds, 2, (int)left.count()) <= 0) continue;
        if (out_open && fds[0].revents) drain(out_, r_.out, out_open);
        if (err_open && fds[1].revents) drain(err_, r_.err, err_open);
    }
    close(out_);
    close(err_);
    if (!reaped_) waitpid(pid_, &status_, 0);
    if (WIFEXITED(status_)) r_.exit_code = WEXITSTATUS(status_);
    if (WIFSIGNALED(status_)) r_.signal = WTERMSIG(status_);
    finished_ = true;
    return r_;
}

RunResult run_program(const std::string &path, const std::map<std::string, std::string> &env, double timeout_s) {
    RunningProgram p(path, env);
    return p.finish(timeout_s);
}

RunResult run_program(const std::string &path, const std::map<std::string, std::string> &env, double timeout_s,
                      const std::vector<std::string> &args) {
    RunningProgram p(path, env, "", nullptr, args);
    return p.finish(timeout_s);
}

std::string scratch_dir() {
    const char *base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/vgatest.XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    const char *dir = mkdtemp(buf.data());
    return dir ? dir : "/tmp";
}

bool have_tool(const std::string &tool) {
    const char *path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
    return false;
}

std::set<std::string> directory_entries(const std::string &dir) {
    std::set<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
        closedir(d);
    }
    return names;
}
