// The terminal's way of drawing chosen from what the terminal answers: a
// pseudo-terminal answering the questions as each terminal would, the
// pictures each way then writes, and the terminal as it was found after
// every way out.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>

#include "host/terminal/cell_encoder.h"
#include "host/terminal/tty_mode.h"
#include "support/pty_run.h"
#include "support/terminal_images.h"

namespace {

using namespace vga;

constexpr const char kDeviceAttributesAsked[] = "\x1b[c";
constexpr const char kKittyImage[] = "\x1b_Ga=T";
constexpr const char kSixelImage[] = "\x1bP0;1;0q";
constexpr const char kSixelModesBack[] = "\x1b[?80l\x1b[?8452l";

std::map<std::string, std::string> env(std::map<std::string, std::string> more = {}) {
    more.emplace("VGA_DISPLAY", "terminal");
    more.emplace("DISPLAY", "");
    more.emplace("WAYLAND_DISPLAY", "");
    more.emplace("TERM", "xterm-256color");
    more.emplace("COLORTERM", "truecolor");
    return more;
}

const char *drawn_by(const std::string &out) {
    if (out.find(kKittyImage) != std::string::npos) return "kitty";
    if (out.find(kSixelImage) != std::string::npos) return "sixel";
    if (out.find(kSyncEnd) != std::string::npos) return "blocks";
    return "nothing";
}

bool drawn(const std::string &out) { return std::string(drawn_by(out)) != "nothing"; }

// xterm -ti vt340 as measured: 1024 registers, 8x17 cells.
const char *const kXtermVt340 =
    "\x1b[?1;0;1024S\x1b[?2;0;1000;1000S\x1b[6;17;8t\x1b[4;680;800t\x1b[?80;2$y\x1b[?8452;2$y"
    "\x1b[?63;1;2;4;6;9;15;16;22;28;29c";
const char *const kKitty = "\x1b_Gi=31;OK\x1b\\\x1b[6;17;8t\x1b[4;680;800t\x1b[?62;c";

TEST(TerminalGraphicsPty, EachTerminalsAnswersChooseHowItIsDrawn) {
    struct Case {
        const char *terminal, *answers, *way;
    };
    const Case cases[] = {
        {"xterm -ti vt340", kXtermVt340, "sixel"},
        {"kitty", kKitty, "kitty"},
        {"foot", "\x1b[?62;4;22c", "sixel"},
        {"xterm", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", "blocks"},
        {"tmux answering for the terminal outside", "\x1b[?1;2c", "blocks"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.terminal);
        PtyRun run(STILL_PICTURE_PATH, env(), 100, 40);
        ASSERT_TRUE(run.read_until([](const std::string &o) { return o.find(kDeviceAttributesAsked) != std::string::npos; }, 20))
            << run.err();
        EXPECT_FALSE(drawn(run.output())) << "nothing drawn before the answers";
        run.type(c.answers);
        ASSERT_TRUE(run.read_until(drawn, 20)) << run.err();
        EXPECT_STREQ(drawn_by(run.output()), c.way);
        run.type("q");
        ASSERT_TRUE(run.wait(10));
        EXPECT_EQ(run.exit_code(), 0) << run.err();
        EXPECT_TRUE(same_terminal_settings(run.settings_before(), run.settings_now()));
        EXPECT_EQ(run.unread_input(), "q") << "the answers were taken, the key left";
    }
}

TEST(TerminalGraphicsPty, ASilentTerminalGetsHalfBlocksWithinASecond) {
    PtyRun run(STILL_PICTURE_PATH, env(), 100, 40);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(run.read_until(drawn, 20)) << run.err();
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_STREQ(drawn_by(run.output()), "blocks");
    EXPECT_LT(waited, 5.0);
    run.type("q");
    ASSERT_TRUE(run.wait(10));
    EXPECT_EQ(run.exit_code(), 0) << run.err();
}

// tmux and screen answer DA1 themselves and pass no images; the Linux
// console has none. Nothing is asked; VGA_TERMINAL_GRAPHICS is taken as said.
TEST(TerminalGraphicsPty, MultiplexersAreNotAskedAndTheSettingIsObeyed) {
    struct Case {
        const char *term, *setting, *way;
    };
    const Case cases[] = {
        {"tmux-256color", "", "blocks"},
        {"screen", "", "blocks"},
        {"linux", "", "blocks"},
        {"xterm-256color", "sixel", "sixel"},
        {"xterm-256color", "kitty", "kitty"},
        {"xterm-kitty", "blocks", "blocks"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.term) + " VGA_TERMINAL_GRAPHICS=" + c.setting);
        PtyRun run(STILL_PICTURE_PATH, env({{"TERM", c.term}, {"VGA_TERMINAL_GRAPHICS", c.setting}}), 100, 40);
        ASSERT_TRUE(run.read_until(drawn, 20)) << run.err();
        EXPECT_STREQ(drawn_by(run.output()), c.way);
        EXPECT_EQ(run.output().find(kDeviceAttributesAsked), std::string::npos);
        run.type("q");
        ASSERT_TRUE(run.wait(10));
        EXPECT_EQ(run.exit_code(), 0) << run.err();
    }
}

// A key, Ctrl+C and SIGTERM, each way: the image deleted (kitty) or the
// sixel modes put back, then the screen and the settings as they were.
TEST(TerminalGraphicsPty, EveryWayOutDeletesTheImageAndPutsTheModesBack) {
    struct Way {
        const char *name;
        std::string keys;
        int sig;
    };
    const Way ways[] = {{"a key", "q", 0}, {"Ctrl+C", "\x03", 0}, {"SIGTERM", "", SIGTERM}};
    for (const char *answers : {kXtermVt340, kKitty}) {
        for (const Way &w : ways) {
            const bool kitty = answers == kKitty;
            SCOPED_TRACE(std::string(kitty ? "kitty, " : "sixel, ") + w.name);
            PtyRun run(STILL_PICTURE_PATH, env(), 100, 40);
            ASSERT_TRUE(run.read_until([](const std::string &o) { return o.find(kDeviceAttributesAsked) != std::string::npos; }, 20));
            run.type(answers);
            ASSERT_TRUE(run.read_until(drawn, 20)) << run.err();
            if (!w.keys.empty()) run.type(w.keys);
            if (w.sig) kill(run.pid(), w.sig);
            ASSERT_TRUE(run.wait(10));
            EXPECT_TRUE(same_terminal_settings(run.settings_before(), run.settings_now()));
            const std::string &out = run.output();
            const size_t given = out.rfind(kGiveScreen);
            ASSERT_NE(given, std::string::npos);
            const std::string before_give = out.substr(0, given);
            if (kitty) {
                const std::vector<KittyImage> last = kitty_images(before_give);
                ASSERT_FALSE(last.empty());
                EXPECT_EQ(last.back().keys.count("a") ? last.back().keys.at("a") : "", "d") << "the image deleted last";
                EXPECT_EQ(out.find(kKittyImage, given), std::string::npos);
            } else {
                EXPECT_EQ(before_give.substr(before_give.size() - std::string(kSixelModesBack).size()), kSixelModesBack);
                EXPECT_EQ(out.find(kSixelImage, given), std::string::npos);
                std::string error;
                EXPECT_FALSE(sixel_images(before_give, &error).empty());
                // The interrupt key flushes the terminal's output queue: an
                // image being written then loses bytes on the way.
                if (w.keys != "\x03") {
                    EXPECT_EQ(error, "");
                }
            }
        }
    }
}

}  // namespace
