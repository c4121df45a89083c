// A handler of the timer interrupt that uses the adapter itself, taken
// while the program's calls and a second thread's keep the adapter busy:
// never inside one of the calls, on either clock.
#include <gtest/gtest.h>

#include <string>

#include "support/run_program.h"

namespace {

class InterruptSafePoints : public testing::TestWithParam<const char *> {};

TEST_P(InterruptSafePoints, AHandlerNeverTearsABiosCall) {
    const RunResult r = run_program(INTERRUPT_SAFE_POINTS_PATH,
                                    {{"VGA_DISPLAY", "none"}, {"VGA_CLOCK", GetParam()}, {"VGA_RECORD", ""}}, 120);
    EXPECT_EQ(r.signal, 0) << r.err;
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "ticks 300+, blocks many, torn 0\n") << r.err;
}

INSTANTIATE_TEST_SUITE_P(Clocks, InterruptSafePoints, testing::Values("virtual", "real"),
                         [](const testing::TestParamInfo<const char *> &i) { return std::string(i.param); });

}  // namespace
