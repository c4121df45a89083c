// Keys held and let go in the window on a private X server (Xvfb), pressed
// with xdotool as a person would: a program's own int 9 handler gets each
// key's make code when it goes down and its break code only when it goes
// up, however long it is held, shift keys and grey keys included.
#ifdef HAVE_X_SERVER_SUPPORT
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run_program.h"
#include "support/tools.h"
#include "support/x_server.h"
#include "support/xvfb_window_test.h"

namespace {

// The keys' codes as the handler said them, a grey key's 0xE0 joined to
// the byte after it (0xE04B). A held key's repeated make is one press.
std::vector<unsigned> codes_said(const std::string &err) {
    std::vector<unsigned> codes;
    std::istringstream in(err);
    std::string line;
    bool grey = false;
    while (std::getline(in, line)) {
        unsigned b = 0;
        if (std::sscanf(line.c_str(), "key %x", &b) != 1) continue;
        if (b == 0xE0) {
            grey = true;
            continue;
        }
        const unsigned code = (grey ? 0xE000 : 0) | b;
        grey = false;
        if (!codes.empty() && codes.back() == code && !(b & 0x80)) continue;
        codes.push_back(code);
    }
    return codes;
}

std::string hex(const std::vector<unsigned> &codes) {
    std::string s;
    char b[8];
    for (const unsigned c : codes) {
        std::snprintf(b, sizeof b, " %X", c);
        s += b;
    }
    return s;
}

class WindowKeyEdges : public XvfbWindowTest {};

// Waits (at most 10 s) until the codes said since `from` are `want`.
bool says_codes(RunningProgram &p, size_t from, const std::vector<unsigned> &want, std::vector<unsigned> &seen) {
    for (int i = 0; i < 200; i++) {
        const std::vector<unsigned> all = codes_said(p.err_so_far());
        seen.assign(all.begin() + (long)std::min(from, all.size()), all.end());
        if (seen == want) return true;
        if (seen.size() > want.size()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST_F(WindowKeyEdges, KeysHeldSendTheirBreakCodesOnlyWhenLetGo) {
    RunningProgram p(KEY_EDGES_PATH, env());
    const unsigned long w = x_->wait_for_window(p.pid(), 20);
    ASSERT_NE(w, 0u) << p.err_so_far();
    for (int i = 0; i < 200 && p.err_so_far().find("ready\n") == std::string::npos; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    xdotool("windowfocus --sync " + std::to_string(w));

    struct Case {
        const char *what;
        std::vector<std::string> down, up;   // xdotool's key names, pressed then let go in order
        std::vector<unsigned> makes, breaks;
    };
    const Case cases[] = {
        {"a letter", {"a"}, {"a"}, {0x1E}, {0x9E}},
        {"a grey arrow", {"Left"}, {"Left"}, {0xE04B}, {0xE0CB}},
        {"Shift with a letter", {"Shift_L", "a"}, {"a", "Shift_L"}, {0x2A, 0x1E}, {0x9E, 0xAA}},
        {"Shift let go first", {"Shift_L", "b"}, {"Shift_L", "b"}, {0x2A, 0x30}, {0xAA, 0xB0}},
        // xdotool holds the left Ctrl down around the right one.
        {"right Ctrl, a grey shift key", {"Control_R"}, {"Control_R"}, {0x1D, 0xE01D}, {0x9D, 0xE09D}},
        {"left Alt", {"Alt_L"}, {"Alt_L"}, {0x38}, {0xB8}},
        {"two keys held across each other", {"s", "d"}, {"s", "d"}, {0x1F, 0x20}, {0x9F, 0xA0}},
        {"a digit and Space", {"1", "space"}, {"space", "1"}, {0x02, 0x39}, {0xB9, 0x82}},
        {"Escape ends the program", {"Escape"}, {"Escape"}, {0x01}, {0x81}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const size_t from = codes_said(p.err_so_far()).size();
        for (const std::string &k : c.down) xdotool("keydown " + k);
        // Held far longer than the few refreshes after which a key whose
        // release is not told goes up by itself.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::vector<unsigned> seen;
        EXPECT_TRUE(says_codes(p, from, c.makes, seen)) << "held:" << hex(seen) << "\n" << p.err_so_far();
        for (const std::string &k : c.up) xdotool("keyup " + k);
        std::vector<unsigned> all = c.makes;
        all.insert(all.end(), c.breaks.begin(), c.breaks.end());
        EXPECT_TRUE(says_codes(p, from, all, seen)) << "let go:" << hex(seen) << "\n" << p.err_so_far();
    }
    const RunResult r = p.finish(20);
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

}  // namespace
#endif
