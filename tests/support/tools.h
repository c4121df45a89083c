// Tests that need a program of the host's (tmux, Xvfb, ...). A tool that is
// missing fails the test saying so: a test that quietly skipped would pass
// for one that ran.
#ifndef TESTS_SUPPORT_TOOLS_H
#define TESTS_SUPPORT_TOOLS_H

#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"

inline ::testing::AssertionResult tool_installed(const std::string &tool) {
    if (have_tool(tool)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << tool << " is not installed: scripts/install-deps test installs it";
}

#endif
