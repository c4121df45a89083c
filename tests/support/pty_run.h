// Runs a program in a pseudo-terminal of the test's own, as if a person sat
// at a terminal: the program's standard input and output are the terminal
// (its controlling one, so Ctrl+C is a signal), standard error goes to a
// file. The test types at it, reads every byte it wrote, and after the end
// still holds the terminal to look at its settings and its unread input.
#ifndef TESTS_SUPPORT_PTY_RUN_H
#define TESTS_SUPPORT_PTY_RUN_H

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <map>
#include <string>

class PtyRun {
public:
    // `in_child` (when given) runs in the child just before the program
    // starts, to change what it inherits (a limit, say).
    PtyRun(const std::string &path, const std::map<std::string, std::string> &env, int cols, int rows,
           const std::function<void()> &in_child = nullptr);
    // The child runs `child_main` on the terminal instead of a program, and
    // exits with what it returns.
    PtyRun(const std::function<int()> &child_main, int cols, int rows);
    ~PtyRun();
    PtyRun(const PtyRun &) = delete;
    PtyRun &operator=(const PtyRun &) = delete;

    bool ok() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Reads what the program writes until `done(output)` holds; false on
    // timeout.
    bool read_until(const std::function<bool(const std::string &)> &done, double timeout_s);
    // Reads as a slow terminal does, for `seconds`: at most
    // `bytes_per_second`, in steps of 10 ms, never catching up on a step
    // that found nothing. Returns the share of steps that found nothing
    // waiting.
    double read_slowly(size_t bytes_per_second, double seconds);
    void type(const std::string &bytes);
    void resize(int cols, int rows);
    // Lets go of the terminal, as a closed terminal window does: the program
    // gets SIGHUP and its terminal fails from then on.
    void hang_up();
    // Waits for the end (reading output meanwhile); true when it ended.
    bool wait(double timeout_s);

    const std::string &output() const { return output_; }
    std::string err() const;
    int exit_code() const { return exit_code_; }   // -1 when killed by a signal
    int signal() const { return signal_; }

    // The terminal's settings: when the program started, and now.
    const termios &settings_before() const { return before_; }
    termios settings_now() const;
    // Input waiting unread in the terminal (read from it now).
    std::string unread_input();

private:
    void launch(int cols, int rows, const std::function<int()> &child_main);
    void read_some(int timeout_ms);

    int master_ = -1, slave_ = -1;
    pid_t pid_ = -1;
    std::string output_, err_path_;
    termios before_{};
    int exit_code_ = -1, signal_ = 0;
    bool ended_ = false;
};

// Same settings, field by field.
bool same_terminal_settings(const termios &a, const termios &b);

// How often `needle` occurs in `hay`.
int count_of(const std::string &hay, const std::string &needle);

#endif
