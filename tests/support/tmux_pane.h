// A program run on the terminal display in a tmux pane, and how the pane is
// left: what the tests of the terminal display share.
#ifndef TESTS_SUPPORT_TMUX_PANE_H
#define TESTS_SUPPORT_TMUX_PANE_H

#include <string>

#include "support/tmux_session.h"

// A file's whole text ("" when there is none).
std::string slurp(const std::string &path);
bool exists(const std::string &path);

// A pane script: runs `program` on the terminal display (its pid in
// $D/pid) with `env` (NAME=VALUE words; 24-bit colour unless they say
// otherwise), then notes how it ended, the terminal's settings and the
// first byte left in its input, and stays.
std::string pane_script(const std::string &dir, const std::string &program,
                        const std::string &env = "COLORTERM=truecolor");

// The terminal is as a shell expects it after the program: cooked input
// with echo, the cursor shown, the main screen, autowrap on.
void expect_sane(TmuxSession &tmux, const std::string &dir);

#endif
