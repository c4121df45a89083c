// The mouse on a machine of the test's own: VGA_MOUSE's steps reach int
// 0x33 at their refreshes, and the cursor is in the picture shown, never in
// video memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../machine_fixture.h"

namespace {

using namespace vga;

class LastPicture final : public Display {
public:
    explicit LastPicture(std::vector<uint8_t> *pixels) : pixels_(pixels) {}
    void show(const Picture &p) override { pixels_->assign(p.pixels, p.pixels + p.format.pixels()); }

private:
    std::vector<uint8_t> *pixels_;
};

CpuRegs mouse(TestMachine &t, uint16_t ax, uint16_t cx = 0, uint16_t dx = 0) {
    CpuRegs r;
    r.eax = ax, r.ecx = cx, r.edx = dx;
    EXPECT_TRUE(t.m->interrupt(0x33, r)) << "AX=" << ax;
    return r;
}

void refreshes(TestMachine &t, int n) {
    for (int i = 0; i < n; i++) t.wretrace();
}

Settings with_mouse(std::vector<MouseStep> steps) {
    Settings s;
    s.mouse_script = std::move(steps);
    return s;
}

TEST(MouseOnTheMachine, ScriptedStepsReachTheDriverAtTheirRefreshes) {
    TestMachine t(make_virtual_clock(),
                  with_mouse({{4, 10, 20, 0}, {6, 10, 20, kPointerLeft}, {8, 300, 150, kPointerLeft}, {9, 300, 150, 0}}));
    t.bios(0x00, 0x13);
    mouse(t, 0x00);
    struct Seen {
        uint16_t buttons, x, y;
    };
    std::vector<Seen> seen;
    for (int i = 0; i < 12; i++) {
        const CpuRegs r = mouse(t, 0x03);
        if (seen.empty() || seen.back().buttons != r.bx() || seen.back().x != r.cx() || seen.back().y != r.dx())
            seen.push_back({r.bx(), r.cx(), r.dx()});
        t.wretrace();
    }
    const Seen want[] = {{0, 320, 100}, {0, 20, 20}, {kPointerLeft, 20, 20}, {kPointerLeft, 600, 150}, {0, 600, 150}};
    ASSERT_EQ(seen.size(), std::size(want));
    for (size_t i = 0; i < seen.size(); i++) {
        EXPECT_EQ(seen[i].buttons, want[i].buttons) << i;
        EXPECT_EQ(seen[i].x, want[i].x) << i;
        EXPECT_EQ(seen[i].y, want[i].y) << i;
    }
    const CpuRegs presses = mouse(t, 0x05);
    EXPECT_EQ(presses.bx(), 1);
    EXPECT_EQ(presses.cx(), 20);
    const CpuRegs releases = mouse(t, 0x06);
    EXPECT_EQ(releases.bx(), 1);
    EXPECT_EQ(releases.cx(), 600);
}

TEST(MouseOnTheMachine, TheCursorIsInThePictureShownNotInVideoMemory) {
    std::vector<uint8_t> shown;
    TestMachine t(make_virtual_clock(), with_mouse({{1, 100, 50, 0}}), nullptr, std::make_unique<LastPicture>(&shown));
    t.bios(0x00, 0x13);
    std::fill(t.memory.begin(), t.memory.begin() + 64000, 3);
    mouse(t, 0x00);
    refreshes(t, 3);
    auto at = [&](int x, int y) { return shown.at((size_t)(y * 320 + x)); };
    ASSERT_EQ(shown.size(), 64000u);
    EXPECT_EQ(at(100, 50), 3) << "hidden after the reset";

    mouse(t, 0x01);
    refreshes(t, 2);
    EXPECT_EQ(at(100, 50), 0) << "the arrow's outline at its hot spot";
    EXPECT_EQ(at(101, 53), 0 ^ 0x0F) << "its white inside";
    EXPECT_EQ(at(110, 50), 3) << "the screen through its mask";
    EXPECT_EQ(at(99, 50), 3) << "left of the hot spot";
    EXPECT_TRUE(std::all_of(t.memory.begin(), t.memory.begin() + 64000, [](uint8_t v) { return v == 3; }))
        << "video memory holds the program's pixels only";

    mouse(t, 0x04, 400, 120);   // the cursor follows the driver's position
    refreshes(t, 2);
    EXPECT_EQ(at(100, 50), 3);
    EXPECT_EQ(at(201, 123), 0x0F);

    mouse(t, 0x02);
    refreshes(t, 2);
    EXPECT_EQ(at(201, 123), 3) << "hidden again";
}

}  // namespace
