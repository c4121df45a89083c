#include "support/pty_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include "support/run_program.h"

PtyRun::PtyRun(const std::string &path, const std::map<std::string, std::string> &env, int cols, int rows,
               const std::function<void()> &in_child) {
    launch(cols, rows, [&] {
        for (const auto &[k, v] : env) {
            if (v.empty()) unsetenv(k.c_str());
            else setenv(k.c_str(), v.c_str(), 1);
        }
        if (in_child) in_child();
        execl(path.c_str(), path.c_str(), (char *)nullptr);
        return 127;
    });
}

PtyRun::PtyRun(const std::function<int()> &child_main, int cols, int rows) { launch(cols, rows, child_main); }

void PtyRun::launch(int cols, int rows, const std::function<int()> &child_main) {
    winsize ws{};
    ws.ws_col = (unsigned short)cols;
    ws.ws_row = (unsigned short)rows;
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) return;
    tcgetattr(slave_, &before_);
    err_path_ = scratch_dir() + "/stderr.txt";
    pid_ = fork();
    if (pid_ == 0) {
        setsid();
        ioctl(slave_, TIOCSCTTY, 0);
        dup2(slave_, 0);
        dup2(slave_, 1);
        const int err = open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
        close(master_);
        // A crash the test causes on purpose leaves no core file behind.
        rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
        // Every signal as a shell gives it to a program it starts.
        for (int sig = 1; sig < NSIG; sig++) ::signal(sig, SIG_DFL);
        sigset_t nothing;
        sigemptyset(&nothing);
        sigprocmask(SIG_SETMASK, &nothing, nullptr);
        _exit(child_main());
    }
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyRun::~PtyRun() {
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGKILL);
        wait(5);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
}

void PtyRun::read_some(int timeout_ms) {
    if (master_ < 0) {
        if (timeout_ms > 0) usleep((useconds_t)timeout_ms * 1000);
        return;
    }
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, timeout_ms) != 1) return;
    char buf[65536];
    for (;;) {
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) break;
        output_.append(buf, (size_t)n);
    }
}

bool PtyRun::read_until(const std::function<bool(const std::string &)> &done, double timeout_s) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    while (!done(output_)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        read_some(20);
    }
    return true;
}

double PtyRun::read_slowly(size_t bytes_per_second, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    const size_t step = std::max<size_t>(1, bytes_per_second / 100);
    std::string buf(step, '\0');
    int steps = 0, idle = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        usleep(10000);
        steps++;
        const ssize_t n = master_ >= 0 ? read(master_, &buf[0], step) : -1;
        if (n > 0) output_.append(buf, 0, (size_t)n);
        else idle++;
    }
    return steps ? (double)idle / steps : 0;
}

void PtyRun::type(const std::string &bytes) { (void)!write(master_, bytes.data(), bytes.size()); }

void PtyRun::resize(int cols, int rows) {
    winsize ws{};
    ws.ws_col = (unsigned short)cols;
    ws.ws_row = (unsigned short)rows;
    ioctl(master_, TIOCSWINSZ, &ws);   // the kernel sends SIGWINCH
}

void PtyRun::hang_up() {
    close(slave_);
    close(master_);
    slave_ = master_ = -1;
}

bool PtyRun::wait(double timeout_s) {
    if (ended_) return true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            read_some(0);
            read_some(0);
            if (WIFEXITED(status)) exit_code_ = WEXITSTATUS(status);
            if (WIFSIGNALED(status)) signal_ = WTERMSIG(status);
            ended_ = true;
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        read_some(20);
    }
}

std::string PtyRun::err() const {
    std::ifstream in(err_path_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

termios PtyRun::settings_now() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
}

std::string PtyRun::unread_input() {
    const int flags = fcntl(slave_, F_GETFL);
    fcntl(slave_, F_SETFL, flags | O_NONBLOCK);
    // Reading the slave in canonical mode needs a whole line; look at the
    // raw queue instead by switching this end to non-canonical for a moment.
    termios now = settings_now(), peek = now;
    peek.c_lflag &= ~(tcflag_t)ICANON;
    peek.c_cc[VMIN] = 0;
    peek.c_cc[VTIME] = 0;
    tcsetattr(slave_, TCSANOW, &peek);
    std::string in;
    char buf[256];
    ssize_t n;
    while ((n = read(slave_, buf, sizeof buf)) > 0) in.append(buf, (size_t)n);
    tcsetattr(slave_, TCSANOW, &now);
    fcntl(slave_, F_SETFL, flags);
    return in;
}

bool same_terminal_settings(const termios &a, const termios &b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

int count_of(const std::string &hay, const std::string &needle) {
    int n = 0;
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + needle.size())) n++;
    return n;
}
