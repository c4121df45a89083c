// Runs a program of the build as a user would, with settings in its
// environment, and gathers what it printed and how it ended.
#ifndef TESTS_SUPPORT_RUN_PROGRAM_H
#define TESTS_SUPPORT_RUN_PROGRAM_H

#include <sys/types.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

struct RunResult {
    std::string out;
    std::string err;
    int exit_code = -1;     // -1 when killed by a signal
    int signal = 0;
};

// `env` is added to the current environment (an empty value unsets the name).
// The program is killed after `timeout_s` seconds.
RunResult run_program(const std::string &path, const std::map<std::string, std::string> &env,
                      double timeout_s = 60);
// The same with arguments (a reader of the tests' files, say).
RunResult run_program(const std::string &path, const std::map<std::string, std::string> &env, double timeout_s,
                      const std::vector<std::string> &args);

// The same, started now and finished later, for a test that acts on the
// program while it runs. Standard input is /dev/null; `cwd` (when not
// empty) is its working directory; `in_child` (when given) runs in the
// child just before the program starts, to change what it inherits (a
// limit, a signal ignored, another standard input).
class RunningProgram {
public:
    RunningProgram(const std::string &path, const std::map<std::string, std::string> &env,
                   const std::string &cwd = "", const std::function<void()> &in_child = nullptr,
                   const std::vector<std::string> &args = {});
    ~RunningProgram();   // kills the program if it still runs
    RunningProgram(const RunningProgram &) = delete;
    RunningProgram &operator=(const RunningProgram &) = delete;

    pid_t pid() const { return pid_; }
    // True while the program has not ended.
    bool running();
    // What it printed to standard error so far (reads what is waiting).
    const std::string &err_so_far();
    // Waits for the end, killing the program after `timeout_s` seconds.
    RunResult finish(double timeout_s = 30);

private:
    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    RunResult r_;
    bool finished_ = false;
    bool reaped_ = false;
    int status_ = 0;
};

// A scratch directory of its own for each test.
std::string scratch_dir();

// The names that stand in a directory (not . and ..); none when it cannot
// be read.
std::set<std::string> directory_entries(const std::string &dir);

// True when `tool` is found on PATH.
bool have_tool(const std::string &tool);

#endif
