// Programs of our own in the manner of the time, each run headless on the
// virtual clock as a user runs it: Turbo C's pseudo-registers and intr, the
// ROM font, the BIOS clock read by address four ways and through the BIOS,
// the period's C library (rand, far heap, bios.h, the keyboard buffer by
// address, dir.h), and conio linked with no header included.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "support/far_pointer_note.h"
#include "support/gif_frames.h"
#include "support/run_program.h"

namespace {

std::map<std::string, std::string> headless(const std::string &key_after = "5") {
    return {{"VGA_DISPLAY", "none"}, {"VGA_CLOCK", "virtual"}, {"VGA_KEY_AFTER", key_after}, {"VGA_RECORD", ""}};
}

TEST(DosLibrary, PseudoRegistersAndRegpackReachTheBiosAndTheRomFont) {
    const RunResult r = run_program(TC_REGISTERS_PATH, headless());
    if (has_far_pointer_note(r.err)) GTEST_SKIP() << "this host refuses a mapping the program reaches: " << r.err;
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(without_far_pointer_note(r.err), "");
    // Escape from VGA_KEY_AFTER through _AX after geninterrupt(0x16).
    EXPECT_EQ(r.out, "mode 13, font F000:FA6E, 8 bytes a character, rows agree: yes, key 011B\n");
}

// Inline assembly of moves, ports, int and hlt, carried out in C on the
// program's registers: the BIOS and the DAC see it as they see C's calls.
TEST(DosLibrary, SmallInlineAssemblyRunsAsC) {
    const RunResult r = run_program(WC_INLINE_ASM_PATH, headless());
    if (has_far_pointer_note(r.err)) GTEST_SKIP() << "this host refuses a mapping the program reaches: " << r.err;
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(without_far_pointer_note(r.err), "");
    // 0xF0F0 >> 4 = 0x0F0F, << 1 = 0x1E1E, sar 2 = 0x0787; -5 - 1 = -6.
    EXPECT_EQ(r.out,
              "mode 13, DAC 1: 63 32 0\n"
              "xchg FF00, pushed 1234, shifts 0787, neg -6\n"
              "hlt twice: 2 ticks\n");
}

// Borland's graphics interface drawing each kind of shape in 640x480,
// checked by the program's own getpixel, and the picture it leaves in a
// recording.
TEST(DosLibrary, BorlandGraphicsDrawsEachShapeWhereItBelongs) {
    const std::string dir = scratch_dir();
    auto env = headless("30");
    env["VGA_RECORD"] = dir + "/bgi.gif";
    const RunResult r = run_program(TC_BGI_PATH, env, 60);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.out,
              "driver 9 mode 2, 640 x 480, 16 colours\n"
              "textwidth 16 textheight 8\n"
              "aspect 10000/10000, 0 wrong\n");
    // What the planes hold is what the monitor shows: the bar's red and
    // the flood's cyan, in the BIOS's colours, in the last frame.
    std::string error;
    const std::vector<GifFrame> frames = read_gif_frames(dir + "/bgi.gif", error);
    ASSERT_FALSE(frames.empty()) << error;
    size_t red = 0, cyan = 0;
    for (const Rgb &p : frames.back().rgb) {
        red += p == Rgb{0xAA, 0x00, 0x00};
        cyan += p == Rgb{0x00, 0xAA, 0xAA};
    }
    EXPECT_GT(red, 0u);
    EXPECT_GT(cyan, 0u);
}

// Four routes to the same count agree; a second of waiting on the count is
// 18 ticks and (at 18.2065 ticks a second) just under a second of the day;
// a read right after another is a wait for the next tick.
TEST(DosLibrary, TheTickCountReadFourWaysAdvancesInEmulatedTime) {
    const RunResult r = run_program(TC_TICKS_PATH, headless("0"), 30);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(without_far_pointer_note(r.err), "");
    // 200000 key polls are 200000 bus cycles of 0.99 us: 0.199 s, 3 ticks.
    EXPECT_NE(r.out.find("count 3: same same same same same\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("waited 18 ticks, 0.16 s to 1.15 s of the day\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("by words: waited 5 ticks\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("int 1Ah moved on by 1, biostime read right after it by 1, _bios_timeofday after a key "
                         "poll by 0\n"),
              std::string::npos)
        << r.out;
}

TEST(DosLibrary, ThePeriodsCLibraryAroundTheAdapter) {
    const std::string dir = scratch_dir();
    for (const char *name : {"a.txt", "NOTES.TXT", "long_name_file.txt", "other.dat"}) std::ofstream(dir + "/" + name) << "x";
    RunningProgram p(TC_LIBRARY_PATH, headless(), dir);
    const RunResult r = p.finish(30);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(without_far_pointer_note(r.err), "");
    // Borland's sequence from seed 1; random(10) goes on from it.
    EXPECT_NE(r.out.find("rand: 346 130 10982 1090 11656 (RAND_MAX 32767)\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("random(10): "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("randomize twice at once: same\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("itoa: -255 ff 101, SHIP, 0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("far block: 7 7, core left enough\n"), std::string::npos) << r.out;
    // Escape waits at the buffer's start, 0040:001E; the head moved by the
    // program takes it.
    EXPECT_NE(r.out.find("bioskey(1) 011B after polls; buffer 1E..20 holds 011B\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("after the head moved: bioskey(1) 0\n"), std::string::npos) << r.out;
    // The long name is not a DOS one; the match ignores case.
    EXPECT_TRUE(r.out.find("2 .TXT files, last A.TXT\n") != std::string::npos ||
                r.out.find("2 .TXT files, last NOTES.TXT\n") != std::string::npos)
        << r.out;
}

TEST(DosLibrary, ConioLinksWithoutItsHeaderAndWhatTheAdapterLacksIsSaidOnce) {
    const RunResult r = run_program(TC_NO_CONIO_PATH, headless());
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "press a key: [1B]");
    const std::string err = without_far_pointer_note(r.err);
    // The tick handler ran before the key came (the exit status says), the
    // speaker and the timer answered; the AdLib is said once.
    EXPECT_EQ(err, "vga: the program writes port 0x388-0x389 (an AdLib), which this adapter does not have; it goes on\n");
}

// The virtual clock's rule for a loop that only polls the keyboard: each
// byte of video memory changed between two polls is a bus cycle of work, so
// a full screen is 64000 cycles, 63.6 ms: the 70 refreshes before the key
// (1 s) hold 16 such frames, after the first, which the first poll has
// nothing to compare with; the run ends in bounded host time (one cycle a
// poll would have been a million frames).
TEST(DosLibrary, AFrameLoopThatOnlyPollsTheKeyboardTakesItsFramesTimeOnTheVirtualClock) {
    const RunResult r = run_program(TC_FRAMES_PATH, headless("70"), 20);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    long frames = -1;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "%ld frames", &frames), 1) << r.out;
    EXPECT_GE(frames, 16) << r.out;
    EXPECT_LE(frames, 17) << r.out;
}

}  // namespace

// The timer's interrupt as the period's programs took it, on either clock:
// handlers at 8 and 1Ch counting at the BIOS's rate and at 1000 Hz, in
// delays and in a busy loop on the count; interrupts disabled; chaining by
// call, _chain_intr and DJGPP's wrapper; vectors set and read through DOS;
// the BIOS's handler put back.
class DosTimer : public testing::TestWithParam<const char *> {};

// Each line as the virtual clock gives it; on the real clock its first
// count may be one more or less (a stretch of time begun at any phase of
// the timer's period), a little more for the 1000 Hz count and the busy
// loop, whose handlers a loaded host delays.
struct TimerLine {
    const char *line;
    int real_slack_below, real_slack_above;
};

bool has_line(const std::string &out, const TimerLine &l, bool real) {
    if (out.find(l.line) != std::string::npos) return true;
    if (!real || (l.real_slack_below == 0 && l.real_slack_above == 0)) return false;
    const std::string want = l.line;
    const size_t digit = want.find_first_of("0123456789", want.find(':'));
    const size_t end = want.find_first_not_of("0123456789", digit);
    const long expected = std::stol(want.substr(digit, end - digit));
    const std::string prefix = want.substr(0, digit);
    const size_t at = out.find(prefix);
    if (at == std::string::npos) return false;
    const long got = std::stol(out.substr(at + prefix.size()));
    return got >= expected - l.real_slack_below && got <= expected + l.real_slack_above;
}

TEST_P(DosTimer, HandlersCountTheTicksOfEmulatedTime) {
    std::map<std::string, std::string> env = headless();
    env["VGA_CLOCK"] = GetParam();
    const bool real = std::string(GetParam()) == "real";
    const RunResult r = run_program(TC_TIMER_PATH, env, 60);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(without_far_pointer_note(r.err), "");
    // A second is 18.2 ticks; half a second at 1193182 / 1193 Hz is 500,
    // of which 9 reach the BIOS; 200 ms is 3.6 of the BIOS's ticks.
    const TimerLine lines[] = {
        {"vector 8 is ours: yes\n", 0, 0},
        {"a second at the BIOS's rate: 18 ticks", 0, 1},
        {"half a second at 1000 Hz: 500 ticks", 1, 2},
        // On a loaded host the handler comes late, and the loop ends later.
        {"a busy loop until 200: 3 BIOS ticks\n", 0, 3},
        {"disabled: 0 during a tenth of a second, 1 at enable\n", 0, 0},
        {"put back: the BIOS's, 0 ticks after\n", 0, 0},
        {"int 21h AH=35h gives the same: yes\n", 0, 0},
        {"int 21h AH=25h sets 1Ch: yes\n", 0, 0},
        {"_chain_intr: 18 ticks", 0, 1},
        {"DJGPP's chained wrapper: 18 ticks\n", 0, 1},
    };
    for (const TimerLine &l : lines) EXPECT_TRUE(has_line(r.out, l, real)) << l.line << " not in:\n" << r.out;
    // The BIOS's handler calls 1Ch once a tick: as many as the handler
    // counted at its rate, 9 or 10 of the 1000 Hz ticks.
    if (!real) {
        EXPECT_NE(r.out.find("18 ticks, 18 at 1Ch\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("500 ticks, 9 at 1Ch\n"), std::string::npos) << r.out;
    }
}

// A handler that ends the program, in mode 13h, in a loop that makes no
// access: the exit status is the handler's, the recording whole.
TEST_P(DosTimer, AProgramEndingInsideItsHandler) {
    const std::string gif = scratch_dir() + "/ending.gif";
    std::map<std::string, std::string> env = headless();
    env["VGA_CLOCK"] = GetParam();
    env["VGA_RECORD"] = gif;
    const RunResult r = run_program(TC_TIMER_PATH, env, 30, {"exit"});
    EXPECT_EQ(r.signal, 0) << r.err;
    EXPECT_EQ(r.exit_code, 3) << r.err;
    EXPECT_EQ(r.out, "ending in the handler\n");
    std::ifstream f(gif, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 6u);
    EXPECT_EQ(bytes.substr(0, 6), "GIF89a");
    EXPECT_EQ(bytes.back(), ';');   // the trailer: the file was completed
}

INSTANTIATE_TEST_SUITE_P(Clocks, DosTimer, testing::Values("virtual", "real"),
                         [](const testing::TestParamInfo<const char *> &i) { return std::string(i.param); });

// A keyboard handler of the period's at int 9 on scripted keys: chained to
// the BIOS's, the key reaches getch; its own table of keys held down sees
// the make and the break code at port 0x60, and the buffer stays empty.
class DosKeyboard : public testing::TestWithParam<const char *> {};

TEST_P(DosKeyboard, Int9HandlersSeeMakeAndBreakCodes) {
    std::map<std::string, std::string> env = headless("3");
    env["VGA_CLOCK"] = GetParam();
    const RunResult r = run_program(TC_KEYBOARD_PATH, env, 30);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(without_far_pointer_note(r.err), "");
    EXPECT_EQ(r.out, "getch 27 after 1 byte(s): 01\nown table: 01 81\nbuffer: empty\n");
}

INSTANTIATE_TEST_SUITE_P(Clocks, DosKeyboard, testing::Values("virtual", "real"),
                         [](const testing::TestParamInfo<const char *> &i) { return std::string(i.param); });
