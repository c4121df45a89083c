// Runs a program of the build as a user would, with settings in its
// environment, and gathers what it printed and how it ended.
#ifndef TESTS_SUPPORT_RUN_PROGRAM_H
#define TESTS_SUPPORT_RUN_PROGRAM_H

#include <map>
#include <string>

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

// A scratch directory of its own for each test.
std::string scratch_dir();

#endif
