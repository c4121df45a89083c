// A tmux server of a test's own (its own socket), with one pane of a chosen
// size running a shell command: the way a test sits a person in front of a
// real terminal, types at it and looks at what it shows.
#ifndef TESTS_SUPPORT_TMUX_SESSION_H
#define TESTS_SUPPORT_TMUX_SESSION_H

#include <functional>
#include <string>
#include <vector>

class TmuxSession {
public:
    TmuxSession(int cols, int rows, const std::string &command);
    ~TmuxSession();
    TmuxSession(const TmuxSession &) = delete;
    TmuxSession &operator=(const TmuxSession &) = delete;

    bool ok() const { return ok_; }

    // `tmux display -p FORMAT` for the pane, trailing newline removed.
    std::string format(const std::string &fmt);
    // The visible pane; with `escapes` its colours too.
    std::string capture(bool escapes);
    void send_keys(const std::vector<std::string> &keys);
    void resize(int cols, int rows);

private:
    std::string tmux(const std::string &args);

    std::string socket_;
    bool ok_ = false;
};

// Puts `s` in single quotes for sh.
std::string shell_quote(const std::string &s);

// Polls `done` until it holds or `timeout_s` passes.
bool eventually(const std::function<bool()> &done, double timeout_s);

#endif
