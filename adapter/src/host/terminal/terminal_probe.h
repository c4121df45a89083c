// Asking the terminal what it draws (terminal_answers.h), once, while the
// picture has the terminal in raw mode: the questions written, the answers
// read until DA1's has come, or for `timeout_s` from a terminal that stays
// silent. Keys typed meanwhile are put back into the terminal's input, as
// if just typed, for the program to read.
#ifndef VGA_HOST_TERMINAL_TERMINAL_PROBE_H
#define VGA_HOST_TERMINAL_TERMINAL_PROBE_H

#include "host/terminal/terminal_answers.h"

namespace vga {

constexpr double kAnswerWait = 1.0;   // seconds: a terminal over a slow link answers well within it

TerminalAnswers ask_terminal(int in_fd, int out_fd, double timeout_s = kAnswerWait);

}  // namespace vga

#endif
