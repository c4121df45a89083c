// The mouse driver of int 0x33 on its own: the host's pointer in each mode's
// coordinates, the show counter, ranges, press and release counts, the
// motion counters in mickeys, the cursor's masks and the event handler's
// calls.
#include <gtest/gtest.h>

#include <vector>

#include "device/mouse_driver.h"

namespace {

using namespace vga;

CpuRegs call(MouseDriver &d, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0, uintptr_t es = 0) {
    CpuRegs r;
    r.eax = ax, r.ebx = bx, r.ecx = cx, r.edx = dx;
    r.es_base = es;
    EXPECT_TRUE(d.serve(r).served) << "AX=" << ax;
    return r;
}

constexpr uint8_t kPointerLeft = 1, kPointerRight = 2;

void point(MouseDriver &d, int x, int y, uint8_t buttons = 0, int w = 320, int h = 200) {
    d.pointer(x, y, w, h, buttons);
}

TEST(MouseDriver, ResetSaysThreeButtonsAndCentresAHiddenCursor) {
    MouseDriver d;
    d.mode_set(0x13);
    call(d, 0x01);
    call(d, 0x04, 0, 10, 10);
    for (const uint16_t ax : {0x0000, 0x0021}) {
        const CpuRegs r = call(d, ax);
        EXPECT_EQ(r.ax(), 0xFFFF);
        EXPECT_EQ(r.bx(), 3);
        EXPECT_FALSE(d.cursor_shown());
        const CpuRegs at = call(d, 0x03);
        EXPECT_EQ(at.cx(), 320);
        EXPECT_EQ(at.dx(), 100);
    }
}

// The counter: each hide one lower, a show one higher but never above 0,
// the cursor shown only at 0.
TEST(MouseDriver, ShowAndHideCountAsTheDriversDid) {
    MouseDriver d;
    struct Step {
        uint16_t ax;
        bool shown_after;
    };
    const Step steps[] = {
        {0x01, true}, {0x01, true},              // a second show stays at 0
        {0x02, false}, {0x02, false}, {0x01, false}, {0x01, true},   // two hides take two shows
        {0x02, false}, {0x01, true},
    };
    for (const Step &s : steps) {
        call(d, s.ax);
        EXPECT_EQ(d.cursor_shown(), s.shown_after) << "after AX=" << s.ax;
    }
}

// Where a pixel of the picture lands in each mode's virtual screen.
struct ModeCase {
    uint8_t mode;
    int picture_w, picture_h;
    int px, py;
    uint16_t x, y;
};

class MouseCoordinates : public ::testing::TestWithParam<ModeCase> {};

TEST_P(MouseCoordinates, ThePictureMapsToTheModesVirtualScreen) {
    const ModeCase c = GetParam();
    MouseDriver d;
    d.mode_set(c.mode);
    call(d, 0x00);
    point(d, c.px, c.py, 0, c.picture_w, c.picture_h);
    const CpuRegs r = call(d, 0x03);
    EXPECT_EQ(r.cx(), c.x);
    EXPECT_EQ(r.dx(), c.y);
}

INSTANTIATE_TEST_SUITE_P(Modes, MouseCoordinates,
                         ::testing::Values(ModeCase{0x13, 320, 200, 319, 199, 638, 199},   // x runs 0-639
                                           ModeCase{0x13, 320, 200, 1, 0, 2, 0},
                                           ModeCase{0x12, 640, 480, 639, 479, 639, 479},
                                           ModeCase{0x10, 640, 350, 100, 300, 100, 300},
                                           ModeCase{0x0D, 320, 200, 160, 100, 320, 100},
                                           ModeCase{0x03, 720, 400, 9 * 79 + 4, 16 * 24 + 3, 632, 192},   // cells of 8x8
                                           ModeCase{0x01, 360, 400, 9 * 39, 16 * 2, 624, 16},     // 16 across
                                           ModeCase{0x13, 320, 200, 500, -4, 638, 0}));            // kept on the picture

TEST(MouseDriver, RangesHoldThePositionAndMaySwapTheirEnds) {
    MouseDriver d;
    d.mode_set(0x13);
    call(d, 0x00);
    call(d, 0x07, 0, 400, 100);   // minimum above maximum: the driver swaps them
    call(d, 0x08, 0, 50, 150);
    point(d, 10, 10);
    CpuRegs r = call(d, 0x03);
    EXPECT_EQ(r.cx(), 100);
    EXPECT_EQ(r.dx(), 50);
    point(d, 319, 199);
    r = call(d, 0x03);
    EXPECT_EQ(r.cx(), 400);
    EXPECT_EQ(r.dx(), 150);
    call(d, 0x04, 0, 600, 10);    // a set position is kept within them too
    r = call(d, 0x03);
    EXPECT_EQ(r.cx(), 400);
    EXPECT_EQ(r.dx(), 50);
}

// A position set by 0x04 holds until the pointer moves again.
TEST(MouseDriver, SetPositionHoldsUntilThePointerMoves) {
    MouseDriver d;
    d.mode_set(0x13);
    call(d, 0x00);
    point(d, 20, 30);
    call(d, 0x04, 0, 500, 150);
    point(d, 20, 30, kPointerLeft);   // only a button: the position stays
    CpuRegs r = call(d, 0x03);
    EXPECT_EQ(r.cx(), 500);
    EXPECT_EQ(r.bx(), kPointerLeft);
    point(d, 21, 30, kPointerLeft);
    r = call(d, 0x03);
    EXPECT_EQ(r.cx(), 42);
    EXPECT_EQ(r.dx(), 30);
}

TEST(MouseDriver, PressAndReleaseCountsWithTheirPlacesClearedOnRead) {
    MouseDriver d;
    d.mode_set(0x13);
    call(d, 0x00);
    point(d, 10, 20, kPointerLeft);
    point(d, 11, 21, 0);
    point(d, 12, 22, kPointerLeft | kPointerRight);
    point(d, 13, 23, kPointerLeft);
    struct Read {
        uint16_t ax, button, count, x, y;
    };
    const Read reads[] = {
        {0x05, 0, 2, 24, 22}, {0x05, 0, 0, 24, 22},   // the count cleared, the place kept
        {0x06, 0, 1, 22, 21}, {0x05, 1, 1, 24, 22}, {0x06, 1, 1, 26, 23}, {0x05, 2, 0, 0, 0},
    };
    for (const Read &e : reads) {
        const CpuRegs r = call(d, e.ax, e.button);
        EXPECT_EQ(r.ax(), kPointerLeft) << "buttons held now";
        EXPECT_EQ(r.bx(), e.count) << "AX=" << e.ax << " button " << e.button;
        EXPECT_EQ(r.cx(), e.x) << "AX=" << e.ax << " button " << e.button;
        EXPECT_EQ(r.dx(), e.y) << "AX=" << e.ax << " button " << e.button;
    }
}

// Mickeys: 8 across and 16 down for 8 pixels by default, 0x0F's ratio and
// 0x1A's sensitivity after; fractions carried over, the count cleared on
// read, motion against a range's edge still counted.
TEST(MouseDriver, MotionCountersInMickeys) {
    struct Case {
        uint16_t ratio_x, ratio_y, sensitivity;
        int dx, dy;              // picture pixels in mode 0x13 (two columns each)
        int16_t want_x, want_y;
    };
    const Case cases[] = {
        {8, 16, 50, 10, 5, 20, 10},
        {8, 16, 50, -3, -1, -6, -2},
        {16, 8, 50, 4, 8, 16, 8},
        {8, 16, 25, 10, 5, 10, 5},
        {8, 16, 100, 10, 5, 40, 20},
        {1, 1, 50, 3, 3, 0, 0},   // 6/8 and 3/8 of a mickey: none yet
    };
    for (const Case &c : cases) {
        MouseDriver d;
        d.mode_set(0x13);
        call(d, 0x00);
        call(d, 0x0F, 0, c.ratio_x, c.ratio_y);
        call(d, 0x1A, c.sensitivity, c.sensitivity, 50);
        point(d, 100, 100);
        call(d, 0x0B);
        point(d, 100 + c.dx, 100 + c.dy);
        const CpuRegs r = call(d, 0x0B);
        EXPECT_EQ((int16_t)r.cx(), c.want_x) << c.ratio_x << "/" << c.sensitivity << " by " << c.dx;
        EXPECT_EQ((int16_t)r.dx(), c.want_y) << c.ratio_y << "/" << c.sensitivity << " by " << c.dy;
        EXPECT_EQ(call(d, 0x0B).cx(), 0) << "cleared on read";
    }
    MouseDriver d;
    d.mode_set(0x13);
    call(d, 0x00);
    call(d, 0x07, 0, 0, 100);
    point(d, 60, 10);
    call(d, 0x0B);
    point(d, 70, 10);
    EXPECT_EQ((int16_t)call(d, 0x0B).cx(), 20) << "past the range's edge the mouse still moved";
    EXPECT_EQ(call(d, 0x03).cx(), 100);
    const CpuRegs s = call(d, 0x1B);
    EXPECT_EQ(s.bx(), 50);
}

TEST(MouseDriver, GraphicsCursorMasksFromMemoryAndTheTextCursor) {
    MouseDriver d;
    call(d, 0x00);
    EXPECT_EQ(d.graphics_cursor().screen[0], 0x7FFF) << "the arrow's tip";
    std::vector<uint8_t> masks(64);
    for (int i = 0; i < 64; i++) masks[(size_t)i] = (uint8_t)i;
    const uintptr_t at = (uintptr_t)masks.data();
    call(d, 0x09, 3, (uint16_t)-2, (uint16_t)(at & 0xFFFF), at & ~(uintptr_t)0xFFFF);
    EXPECT_EQ(d.graphics_cursor().screen[0], 0x0100);   // words, low byte first
    EXPECT_EQ(d.graphics_cursor().screen[15], 0x1F1E);
    EXPECT_EQ(d.graphics_cursor().cursor[0], 0x2120);
    EXPECT_EQ(d.graphics_cursor().hot_x, 3);
    EXPECT_EQ(d.graphics_cursor().hot_y, -2);
    call(d, 0x0A, 0, 0x00FF, 0x4E18);
    EXPECT_FALSE(d.text_cursor().hardware);
    EXPECT_EQ(d.text_cursor().screen, 0x00FF);
    EXPECT_EQ(d.text_cursor().cursor, 0x4E18);
    CpuRegs r;
    r.eax = 0x09, r.es_base = (uintptr_t)1 << 46, r.edx = 0x10;   // nothing is mapped there
    EXPECT_FALSE(d.serve(r).served);
}

// The handler is called for what its mask asks, with the event's registers;
// motion alone folds into a motion call still waiting; 0x14 swaps.
TEST(MouseDriver, EventHandlerCallsForItsMask) {
    MouseDriver d;
    d.mode_set(0x13);
    call(d, 0x00);
    point(d, 50, 50);
    const uintptr_t handler = 0x7F00AB12340ull;
    call(d, 0x0C, 0, kMoved | kLeftPressed, (uint16_t)(handler & 0xFFFF), handler & ~(uintptr_t)0xFFFF);
    point(d, 51, 50);
    point(d, 52, 50);                 // folded into the call before
    point(d, 52, 50, kPointerLeft);   // a press: a call of its own
    point(d, 52, 50, 0);              // a release is not asked for
    std::vector<MouseHandlerCall> calls;
    MouseHandlerCall c;
    while (d.take_handler_call(c)) calls.push_back(c);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].address, handler);
    EXPECT_EQ(calls[0].conditions, kMoved);
    EXPECT_EQ(calls[0].x, 104);
    EXPECT_EQ(calls[0].mickeys_x, 4);   // two columns of mode 0x13, twice
    EXPECT_EQ(calls[1].conditions, kLeftPressed);
    EXPECT_EQ(calls[1].buttons, kPointerLeft);

    const CpuRegs old = call(d, 0x14, 0, kRightPressed, 0x5678, 0x12340000);
    EXPECT_EQ(old.cx(), kMoved | kLeftPressed);
    EXPECT_EQ(((uintptr_t)old.es_out << 16) + old.dx(), handler);
    point(d, 53, 50);
    point(d, 53, 50, kPointerRight);
    ASSERT_TRUE(d.take_handler_call(c));
    EXPECT_EQ(c.address, 0x12345678u);
    EXPECT_EQ(c.conditions, kRightPressed);
    EXPECT_FALSE(d.take_handler_call(c));
}

}  // namespace
