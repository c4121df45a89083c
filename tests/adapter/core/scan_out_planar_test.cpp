// The beam in Mode X on the virtual clock, set up through the ports as its
// programs do: pictures of its own size, the start address taken once a
// refresh at the start of vertical sync (halves written on either side of
// it give one refresh of the mixed address), and line compare changed
// while the beam is in the picture.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "../machine_fixture.h"

namespace {

using namespace vga;

constexpr uint32_t kA000 = 0xA0000;

struct Shown {
    int width, height;
    double shape;
    std::vector<uint8_t> pixels;
};

class KeepingDisplay final : public Display {
public:
    explicit KeepingDisplay(std::vector<Shown> *shown) : shown_(shown) {}
    void show(const Picture &p) override {
        shown_->push_back({p.width(), p.height(), p.format.pixel_shape,
                           std::vector<uint8_t>(p.pixels, p.pixels + p.format.pixels())});
    }

private:
    std::vector<Shown> *shown_;
};

struct ModeX {
    std::vector<Shown> shown;
    TestMachine t{make_virtual_clock(), Settings{}, nullptr, std::make_unique<KeepingDisplay>(&shown)};

    void outw(uint16_t port, uint16_t w) {
        t.m->out(port, (uint8_t)w);
        t.m->out((uint16_t)(port + 1), (uint8_t)(w >> 8));
    }
    ModeX() {
        t.bios(0x00, 0x13);
        outw(0x3C4, 0x0604);
        t.m->out(0x3C2, 0xE3);
        for (uint16_t w : {0x0E11, 0x0D06, 0x3E07, 0x4109, 0xEA10, 0xAC11, 0xDF12, 0x0014, 0xE715, 0x0616, 0xE317})
            outw(0x3D4, w);
        // Each cell's pixels in a colour of its offset.
        outw(0x3C4, 0x0F02);
        for (uint32_t o = 0; o < 65536; o++) t.m->video_write(kA000 + o, colour(o));
    }
    static uint8_t colour(uint32_t offset) { return (uint8_t)(offset ^ offset >> 8); }
    void start(uint16_t s) {
        outw(0x3D4, (uint16_t)(s & 0xFF00) | 0x0C);
        outw(0x3D4, (uint16_t)(s << 8) | 0x0D);
    }
    void wait_display() {
        while (t.m->in(0x3DA) & 1) {
        }
    }
};

TEST(ScanOutPlanar, ModeXPicturesAre320x240) {
    ModeX x;
    x.t.wretrace();
    x.t.wretrace();
    ASSERT_FALSE(x.shown.empty());
    const Shown &s = x.shown.back();
    EXPECT_EQ(s.width, 320);
    EXPECT_EQ(s.height, 240);
    EXPECT_DOUBLE_EQ(s.shape, 1.0);
    for (int y : {0, 100, 239})
        for (int px : {0, 3, 4, 319}) EXPECT_EQ(s.pixels[(size_t)y * 320 + px], ModeX::colour((uint32_t)(y * 80 + px / 4)));
}

// The recipe: wait for display enable, write both bytes, wait for the sync.
// The high byte before the sync and the low one after it make one refresh
// of the mixed address.
TEST(ScanOutPlanar, StartAddressIsTakenAtTheSync) {
    ModeX x;
    auto first_pixel = [&] { return x.shown.back().pixels[0]; };
    x.t.wretrace();
    x.wait_display();
    x.start(0x4B00);
    x.t.wretrace();   // this refresh began before the sync that takes it
    EXPECT_EQ(first_pixel(), ModeX::colour(0));
    x.t.wretrace();
    EXPECT_EQ(first_pixel(), ModeX::colour(0x4B00));
    x.wait_display();
    x.outw(0x3D4, 0x120C);
    x.t.wretrace();
    EXPECT_EQ(first_pixel(), ModeX::colour(0x4B00));
    x.outw(0x3D4, 0xC00D);
    x.t.wretrace();
    EXPECT_EQ(first_pixel(), ModeX::colour(0x1200));   // one refresh of the mixed address
    x.t.wretrace();
    EXPECT_EQ(first_pixel(), ModeX::colour(0x12C0));
}

// Line compare is looked at on every line: set while the beam is past line
// 100 of one refresh, it splits that refresh's lower lines already.
TEST(ScanOutPlanar, LineCompareChangedWhileTheBeamIsInThePicture) {
    ModeX x;
    x.start(0x4B00);
    x.t.wretrace();
    x.t.wretrace();
    // Into the picture: past line 200 of the 480 (the beam's rows keep pace).
    x.wait_display();
    const uint64_t begun = x.t.m->now() / kDotsPerFrame * kDotsPerFrame;
    while (x.t.m->now() < begun + kDotsPerFrame / 2) x.t.m->in(0x3C2);
    const size_t before = x.shown.size();
    x.outw(0x3D4, 0x0109);   // line compare bit 9 off
    x.outw(0x3D4, 0x9F18);   // 0x19F: line 415, row 207
    x.t.wretrace();
    ASSERT_EQ(x.shown.size(), before + 1);
    const Shown &s = x.shown.back();
    EXPECT_EQ(s.pixels[(size_t)207 * 320], ModeX::colour(0x4B00 + 207 * 80));
    EXPECT_EQ(s.pixels[(size_t)208 * 320], ModeX::colour(0));
    EXPECT_EQ(s.pixels[(size_t)239 * 320 + 8], ModeX::colour(31 * 80 + 2));
}

}  // namespace
