// Taking a terminal and giving it back, on a pseudo-terminal of the test's
// own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "host/terminal/tty_mode.h"

namespace {

using namespace vga;

struct Pty {
    int master = -1, slave = -1;
    Pty() { openpty(&master, &slave, nullptr, nullptr, nullptr); }
    ~Pty() {
        close(master);
        close(slave);
    }
    std::string drain_output() {
        std::string out;
        char buf[4096];
        for (;;) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 50) != 1) break;
            const ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, (size_t)n);
        }
        return out;
    }
};

bool same_settings(const termios &a, const termios &b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST(TtyMode, RawKeepsTheSignalKeysAndNeverWaits) {
    termios cooked{};
    cooked.c_iflag = ICRNL | IXON | BRKINT;
    cooked.c_oflag = OPOST | ONLCR;
    cooked.c_lflag = ICANON | ECHO | ECHOE | ISIG | IEXTEN;
    cooked.c_cc[VMIN] = 1;
    const termios raw = raw_settings(cooked);
    EXPECT_FALSE(raw.c_lflag & ICANON);
    EXPECT_FALSE(raw.c_lflag & ECHO);
    EXPECT_FALSE(raw.c_lflag & IEXTEN);
    EXPECT_FALSE(raw.c_iflag & (ICRNL | IXON | BRKINT));
    EXPECT_TRUE(raw.c_lflag & ISIG);                  // Ctrl+C, Ctrl+Z, Ctrl+\ stay signals
    EXPECT_EQ(raw.c_oflag, cooked.c_oflag);           // output as the terminal had it
    EXPECT_EQ(raw.c_cc[VMIN], 0);
    EXPECT_EQ(raw.c_cc[VTIME], 0);
}

TEST(TtyMode, GivesBackExactlyTheSettingsAndKeepsTheUnreadKey) {
    Pty pty;
    ASSERT_GE(pty.master, 0);
    termios before;
    ASSERT_EQ(tcgetattr(pty.slave, &before), 0);

    TtyMode tty(pty.slave, pty.slave);
    ASSERT_TRUE(tty.take());
    termios during;
    tcgetattr(pty.slave, &during);
    EXPECT_FALSE(during.c_lflag & (ICANON | ECHO));
    EXPECT_TRUE(during.c_lflag & ISIG);
    EXPECT_EQ(pty.drain_output(), kTakeScreen);

    // A key pressed while the picture had the terminal, never read.
    ASSERT_EQ(write(pty.master, "x", 1), 1);
    pollfd p{pty.slave, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 1000), 1);

    tty.give_back();
    EXPECT_EQ(pty.drain_output(), kGiveScreen);
    termios after;
    tcgetattr(pty.slave, &after);
    EXPECT_TRUE(same_settings(before, after));
    tty.give_back();   // a second time: nothing more
    tty.give_back_in_haste();
    EXPECT_EQ(pty.drain_output(), "");

    // The key is still there for whatever reads the terminal next.
    fcntl(pty.slave, F_SETFL, fcntl(pty.slave, F_GETFL) | O_NONBLOCK);
    char c = 0;
    EXPECT_EQ(read(pty.slave, &c, 1), 1);
    EXPECT_EQ(c, 'x');
}

TEST(TtyMode, InHasteAnEscapeSequenceCutShortIsCancelledFirst) {
    Pty pty;
    TtyMode tty(pty.slave, pty.slave);
    ASSERT_TRUE(tty.take());
    pty.drain_output();
    tty.give_back_in_haste();
    EXPECT_EQ(pty.drain_output(), std::string(kCancelSequence) + kGiveScreen);
}

// A text screen set the cursor's shape: both ways of giving back ask for
// the terminal's own shape again, before the rest; and not when none was
// set (the test above).
TEST(TtyMode, AShapedCursorIsPutBackOnBothWaysOut) {
    for (bool haste : {false, true}) {
        SCOPED_TRACE(haste ? "in haste" : "calmly");
        Pty pty;
        TtyMode tty(pty.slave, pty.slave);
        ASSERT_TRUE(tty.take());
        pty.drain_output();
        tty.cursor_shaped();
        if (haste) tty.give_back_in_haste();
        else tty.give_back();
        EXPECT_EQ(pty.drain_output(),
                  std::string(haste ? kCancelSequence : "") + kDefaultCursorShape + kGiveScreen);
    }
}

}  // namespace
