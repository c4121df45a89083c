// A program's handlers on the vectors it hooks, called when that interrupt
// happens: software interrupts made through the vector table, Ctrl+Break
// and Ctrl+C, the real-time clock's periodic interrupt.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "support/far_pointer_note.h"
#include "support/run_program.h"

namespace {

std::map<std::string, std::string> headless() {
    return {{"VGA_DISPLAY", "none"}, {"VGA_CLOCK", "virtual"}, {"VGA_KEY_AFTER", "5"}, {"VGA_RECORD", ""}};
}

// int86, intr and geninterrupt on a vector of the program's own reach its
// handler with their registers and take back its answer; a hook that
// chains to the BIOS's has the request served; the default is the BIOS's.
TEST(SoftwareInterrupts, AHookedVectorIsTheProgramsHandler) {
    const RunResult r = run_program(TC_SOFT_INTS_PATH, headless(), 30);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(without_far_pointer_note(r.err), "");
    EXPECT_EQ(r.out,
              "int86: AX 1234 CX 600D carry 0\n"
              "int86 with AX 0: AX 0005 carry 1\n"
              "intr: AX 0123 CX 600D\n"
              "geninterrupt: AX 000F\n"
              "hooked video: mode 13 after 2 calls\n"
              "put back: mode 03, still 2 calls\n"
              "unhooked: AX 1200\n");
}

// Waits (at most 10 s) for the program to say `line` on standard error.
bool says(RunningProgram &p, const std::string &line) {
    for (int i = 0; i < 200; i++) {
        if (p.err_so_far().find(line + "\n") != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// SIGINT (the terminal's Ctrl+C, the window's Ctrl+Break) is the program's
// when it hooks 1Bh or 23h: its handlers see each break, in text mode and
// in mode 13h, and it goes on; passed on to DOS's 23h, the break ends it.
TEST(BreakVectors, AProgramThatHooksThemDecides) {
    struct Case {
        const char *how, *mode;
        int breaks;        // sent, one after the other is seen
        const char *out;   // null: ended by the break
    };
    const Case cases[] = {
        {"23", "3", 2, "1Bh 0, 23h 2\n"},
        {"23", "13", 2, "1Bh 0, 23h 2\n"},
        {"1b", "3", 2, "1Bh 2, 23h 0\n"},
        {"1b-chain", "3", 2, "1Bh 2, 23h 2\n"},
        {"23-chain", "3", 1, nullptr},
        {"23-chain", "13", 1, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.how) + " in mode " + c.mode);
        RunningProgram p(TC_BREAKS_PATH, headless(), "", nullptr, {c.how, c.mode});
        ASSERT_TRUE(says(p, "ready")) << p.err_so_far();
        for (int i = 1; i <= c.breaks; i++) {
            kill(p.pid(), SIGINT);
            if (c.out) {
                EXPECT_TRUE(says(p, "break " + std::to_string(i))) << p.err_so_far();
            }
        }
        const RunResult r = p.finish(20);
        if (c.out) {
            EXPECT_EQ(r.signal, 0) << r.err;
            EXPECT_EQ(r.exit_code, 0) << r.err;
            EXPECT_EQ(r.out, c.out);
        } else {
            EXPECT_EQ(r.signal, SIGINT) << r.err;
            EXPECT_EQ(r.out, "");
        }
    }
}

// Int 70h from the real-time clock through the second controller, at the
// rates register A sets, in emulated time on either clock: exact on the
// virtual one; on the real one a loaded host takes handlers late (at most
// a tenth of a second's are kept), so a count may come short.
class RealTimeClockInterrupt : public testing::TestWithParam<const char *> {};

TEST_P(RealTimeClockInterrupt, CountsAtItsRate) {
    const bool real = std::string(GetParam()) == "real";
    std::map<std::string, std::string> env = headless();
    env["VGA_CLOCK"] = GetParam();
    const RunResult r = run_program(TC_RTC_PATH, env, 30);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(without_far_pointer_note(r.err), "");
    std::istringstream lines(r.out);
    std::string line;
    struct Want {
        const char *begins;
        unsigned long count, real_slack;
    };
    const Want want[] = {
        {"register A 26, B 02, D 80", 0, 0},
        {"1024 a second, half a second: ", 512, 40},
        {"2 a second, a second: ", 2, 1},
        {"a busy loop saw 100", 0, 0},
        {"off, half a second: ", 0, 0},
    };
    for (const Want &w : want) {
        ASSERT_TRUE(std::getline(lines, line)) << r.out;
        const std::string begins = w.begins;
        ASSERT_EQ(line.substr(0, begins.size()), begins) << r.out;
        if (begins.back() != ' ') continue;
        const unsigned long got = std::stoul(line.substr(begins.size()));
        if (real) {
            EXPECT_LE(got, w.count + w.real_slack) << line;
            EXPECT_GE(got + w.real_slack, w.count) << line;
        } else {
            EXPECT_EQ(got, w.count) << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Clocks, RealTimeClockInterrupt, testing::Values("virtual", "real"),
                         [](const testing::TestParamInfo<const char *> &i) { return std::string(i.param); });

}  // namespace
