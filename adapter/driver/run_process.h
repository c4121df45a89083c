// Running gcc: its exit status as a shell gives it (128 + the signal that
// ended it), and, when asked, what it wrote on stderr instead of passing
// it straight on.
#pragma once

#include <signal.h>

#include <string>
#include <vector>

namespace vga_cc {

struct ProcessResult {
    int status = 0;
    std::string stderr_text;  // only when captured
};

// The process run_process waits for (0 when none), for a signal handler
// to pass a signal on to.
extern volatile sig_atomic_t running_child;

// argv[0] is looked up in PATH. A program that cannot be started gives
// status 127 and a line on stderr naming it.
ProcessResult run_process(const std::vector<std::string> &argv, bool capture_stderr);

// What the compiler prints for `-E -Wp,-v` as its own include folders.
std::vector<std::string> compiler_include_dirs(const std::string &compiler, bool cxx);

}  // namespace vga_cc
