// A Turbo C mouse program of our own (programs/tc_mouse.c), run headless on
// the virtual clock with the mouse scripted by VGA_MOUSE: the driver's
// answers, the event handler's calls, and the recorded picture with the
// program's painting and the cursor over it.
#include <gtest/gtest.h>

#include <string>

#include "support/far_pointer_note.h"
#include "support/gif_frames.h"
#include "support/run_program.h"

namespace {

TEST(DosMouse, AScriptedMousePaintsAndTheHandlerHearsOfIt) {
    const std::string gif = scratch_dir() + "/mouse.gif";
    // Over (50,40), press, drag to (60,40) and (70,45), release; then the
    // right button over (100,100) ends the program.
    const RunResult r = run_program(TC_MOUSE_PATH,
                                    {{"VGA_DISPLAY", "none"},
                                     {"VGA_CLOCK", "virtual"},
                                     {"VGA_RECORD", gif},
                                     {"VGA_MOUSE", "5:50,40 8:50,40:L 10:60,40:L 12:70,45:L 14:70,45 20:100,100:R 22:100,100"}},
                                    30);
    if (has_far_pointer_note(r.err)) GTEST_SKIP() << "this host refuses the mapping: " << r.err;
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // x on the driver's 640 columns; mickeys from (50,40) to (100,100): 100
    // columns at 8 per 8, 60 rows at 16 per 8. The handler was called for
    // each of the four moves and the one press, last with the right button.
    EXPECT_EQ(r.out,
              "3 buttons; left pressed 1 at 100,40; mickeys 100,120; handler 1 presses 4 moves, last 200,100 "
              "buttons 2; under the cursor 0\n");

    std::string error;
    const std::vector<GifFrame> frames = read_gif_frames(gif, error);
    ASSERT_FALSE(frames.empty()) << error;
    const GifFrame &last = frames.back();
    auto at = [&](int x, int y) { return last.rgb[(size_t)(y * 320 + x)]; };
    const Rgb yellow{255, 255, 85}, white{255, 255, 255}, black{0, 0, 0};
    for (const auto &[x, y] : {std::pair{50, 40}, {60, 40}, {70, 45}}) EXPECT_EQ(at(x, y), yellow) << x << "," << y;
    EXPECT_EQ(at(55, 40), black) << "only where the mouse was at a refresh";
    EXPECT_EQ(at(101, 103), white) << "the cursor's inside, in the picture though not in video memory";
}

}  // namespace
