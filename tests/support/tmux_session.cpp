#include "support/tmux_session.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "support/run_program.h"

std::string shell_quote(const std::string &s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

bool eventually(const std::function<bool()> &done, double timeout_s) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

TmuxSession::TmuxSession(int cols, int rows, const std::string &command) {
    socket_ = scratch_dir() + "/tmux.sock";
    // No user configuration; the pane stays after its command ends so the
    // test can still look at it.
    const std::string out = tmux("-f /dev/null new-session -d -x " + std::to_string(cols) + " -y " +
                                 std::to_string(rows) + " " + shell_quote(command) +
                                 " \\; set-option -g remain-on-exit on \\; set-option -g status off 2>&1");
    ok_ = format("#{pane_width}x#{pane_height}") == std::to_string(cols) + "x" + std::to_string(rows);
}

TmuxSession::~TmuxSession() { tmux("kill-server 2>/dev/null"); }

std::string TmuxSession::tmux(const std::string &args) {
    const std::string cmd = "tmux -S " + shell_quote(socket_) + " " + args;
    std::string out;
    if (FILE *p = popen(cmd.c_str(), "r")) {
        char buf[65536];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

std::string TmuxSession::format(const std::string &fmt) {
    std::string s = tmux("display-message -p " + shell_quote(fmt));
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

std::string TmuxSession::capture(bool escapes) {
    // -N keeps the spaces at the ends of lines: they are cells with colours.
    return tmux(std::string("capture-pane -p") + (escapes ? " -e -N" : ""));
}

void TmuxSession::send_keys(const std::vector<std::string> &keys) {
    std::string args = "send-keys";
    for (const std::string &k : keys) args += " " + shell_quote(k);
    tmux(args);
}

void TmuxSession::resize(int cols, int rows) {
    tmux("resize-window -x " + std::to_string(cols) + " -y " + std::to_string(rows));
}
