// The beam on the machine: each row of a refresh shows video memory, the
// DAC through the pel mask, and the border as they stood when the beam
// began it; the recording holds what was scanned.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "adapter/machine_fixture.h"
#include "device/timing.h"
#include "contracts/recorder.h"
#include "support/gif_frames.h"
#include "support/run_program.h"

namespace {

using namespace vga;

// Keeps every picture it is given.
class KeptPictures final : public Recorder {
public:
    void frame(const Picture &p, uint64_t t) override {
        frames.push_back(std::make_unique<FrameCopy>());
        frames.back()->assign(p);
        times.push_back(t);
        given.push_back(p.pixels);
    }
    void pause(uint64_t) override {}
    bool finish(uint64_t) override { return true; }

    std::vector<std::unique_ptr<FrameCopy>> frames;
    std::vector<uint64_t> times;
    std::vector<const uint8_t *> given;   // where each picture's pixels were
};

uint8_t widen(uint8_t v) { return (uint8_t)((v * 255 + 31) / 63); }

// A program racing the beam, as a DOS program would write it.
struct Racer {
    TestMachine &t;

    void set_colour(uint8_t i, uint8_t r, uint8_t g, uint8_t b) {
        t.m->out(0x3C8, i);
        t.m->out(0x3C9, r);
        t.m->out(0x3C9, g);
        t.m->out(0x3C9, b);
    }
    // Returns as the beam ends a line's pixels.
    void wait_blank() {
        while (t.m->in(0x3DA) & 1) {
        }
        while (!(t.m->in(0x3DA) & 1)) {
        }
    }
    void wait_picture_start() {
        while (t.m->in(0x3DA) & 1) {
        }
    }
    // Line `line` of the picture is next to be drawn (line 0: after the
    // retrace). `each_line` is called in the blank before every line.
    template <class F>
    void frame(F &&each_line) {
        t.wretrace();
        each_line(0);
        wait_picture_start();
        for (int line = 1; line < 400; line++) {
            wait_blank();
            each_line(line);
        }
    }
};

// Colour 0 for `line` of the program's frame `n`: a different colour for
// each line and frame.
uint8_t red_of_line(int line) { return (uint8_t)(line & 63); }
uint8_t green_of_line(int line) { return (uint8_t)(line >> 6); }

// Colour 0 set anew at every line, for `frames` frames, recorded.
void run_line_colours(TestMachine &t, int frames) {
    Racer p{t};
    t.bios(0x00, 0x13);
    for (int n = 0; n < frames; n++)
        p.frame([&](int line) { p.set_colour(0, red_of_line(line), green_of_line(line), (uint8_t)n); });
}

TEST(ScanOut, ColourZeroSetAtEveryLineShowsAtTheRowsItWasSetFor) {
    auto kept = std::make_unique<KeptPictures>();
    KeptPictures *k = kept.get();
    TestMachine t(make_virtual_clock(), {}, std::move(kept), nullptr, nullptr, nullptr, kLookedAtAsItRecords);
    run_line_colours(t, 4);
    int checked = 0;
    for (const auto &f : k->frames) {
        const Picture p = f->picture();
        ASSERT_FALSE(p.one_palette());
        const uint8_t n = p.palette(199)[0][2];   // the program's frame, in blue
        if (n == 0) continue;                      // the first: part of it before the program raced
        // Row y begins at line 2y: it shows the colour set in the blank
        // before that line; the one set for its second line shows from the
        // next row on, never in between.
        for (int y = 0; y < kMode13Height; y++) {
            const Rgb6 &c = p.palette(y)[0];
            EXPECT_EQ(c[0], red_of_line(2 * y)) << "row " << y;
            EXPECT_EQ(c[1], green_of_line(2 * y)) << "row " << y;
            EXPECT_EQ(c[2], n) << "row " << y;
        }
        checked++;
    }
    EXPECT_GE(checked, 2);
}

std::string record_line_colours(const std::string &path) {
    RecordOptions exact;
    exact.exact_rate = true;
    {
        TestMachine t(make_virtual_clock(), {}, open_gif_recorder(path, exact));
        run_line_colours(t, 6);
        t.m->shutdown();
    }
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ScanOut, TheRecordingShowsEachRowsColourAndIsTheSameEveryRun) {
    const std::string dir = scratch_dir();
    const std::string first = record_line_colours(dir + "/lines1.gif");
    const std::string second = record_line_colours(dir + "/lines2.gif");
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == second) << "two runs of one program recorded differently";

    std::string error;
    const std::vector<GifFrame> frames = read_gif_frames(dir + "/lines1.gif", error);
    ASSERT_GE(frames.size(), 4u) << error;
    for (size_t i = 2; i < frames.size(); i++) {   // frames wholly raced
        const GifFrame &f = frames[i];
        EXPECT_EQ(f.left, 0);   // a whole frame with its own table,
        EXPECT_EQ(f.width, kMode13Width);
        const uint8_t n = (uint8_t)((f.rgb[199 * kMode13Width].b * 63 + 127) / 255);
        for (int y = 0; y < kMode13Height; y++)
            for (int x : {0, 319})
                ASSERT_EQ(f.rgb[(size_t)y * kMode13Width + x], (Rgb{widen(red_of_line(2 * y)), widen(green_of_line(2 * y)), widen(n)}))
                    << "frame " << i << " row " << y;
    }
}

TEST(ScanOut, APaletteSplitAtRow100ShowsTwoPalettesInTheRecording) {
    const std::string path = scratch_dir() + "/split.gif";
    RecordOptions exact;
    exact.exact_rate = true;
    {
        TestMachine t(make_virtual_clock(), {}, open_gif_recorder(path, exact));
        Racer p{t};
        t.bios(0x00, 0x13);
        for (int i = 0; i < kMode13Pixels; i++) t.memory[(size_t)i] = (uint8_t)(1 + (i % kMode13Width) % 4);
        for (int n = 0; n < 4; n++)
            p.frame([&](int line) {
                if (line == 0)
                    for (uint8_t i = 1; i <= 4; i++) p.set_colour(i, (uint8_t)(15 * i), 0, 0);   // reds
                if (line == 199)
                    for (uint8_t i = 1; i <= 4; i++) p.set_colour(i, 0, 0, (uint8_t)(15 * i));   // blues
            });
        t.m->shutdown();
    }
    std::string error;
    const std::vector<GifFrame> frames = read_gif_frames(path, error);
    // The picture does not change from the first refresh raced on: one
    // frame, lasting.
    ASSERT_GE(frames.size(), 1u) << error;
    const GifFrame &f = frames.back();
    for (int y = 0; y < kMode13Height; y++)
        for (int x = 0; x < 4; x++) {
            const uint8_t level = widen((uint8_t)(15 * (1 + x)));
            const Rgb want = y < 100 ? Rgb{level, 0, 0} : Rgb{0, 0, level};
            ASSERT_EQ(f.rgb[(size_t)y * kMode13Width + x], want) << "row " << y << " column " << x;
        }
}

// The copy is instant: the beam was where the program's waits left it.
TEST(ScanOut, AFlipWithoutARetraceWaitTearsWhereTheBeamWas) {
    struct Case {
        int blanks;       // lines ended before the copy
        int first_new;    // the first row showing the new picture
    } cases[] = {{240, 120}, {241, 121}, {1, 1}, {399, 200}};
    for (const Case &c : cases) {
        auto kept = std::make_unique<KeptPictures>();
        KeptPictures *k = kept.get();
        TestMachine t(make_virtual_clock(), {}, std::move(kept), nullptr, nullptr, nullptr, kLookedAtAsItRecords);
        Racer p{t};
        t.bios(0x00, 0x13);
        std::memset(t.memory.data(), 1, kMode13Pixels);   // the old picture
        t.wretrace();
        p.wait_picture_start();
        for (int i = 0; i < c.blanks; i++) p.wait_blank();
        std::memset(t.memory.data(), 2, kMode13Pixels);   // Flip: the new one
        t.wretrace();
        t.wretrace();
        ASSERT_GE(k->frames.size(), 2u);
        const Picture torn = k->frames[k->frames.size() - 2]->picture();
        for (int y = 0; y < kMode13Height; y++)
            ASSERT_EQ(torn.pixels[(size_t)y * kMode13Width + 7], y < c.first_new ? 1 : 2)
                << "copied after " << c.blanks << " lines, row " << y;
        EXPECT_EQ(k->frames.back()->pixels[0], 2);   // and whole at the next refresh
    }
}

// The border's index goes through the mask as the pixels' do: the DAC is
// all the overscan colour passes on its way out too.
TEST(ScanOut, ThePelMaskIsAndedWithEachIndexFromTheLineAfterItIsWritten) {
    auto kept = std::make_unique<KeptPictures>();
    KeptPictures *k = kept.get();
    TestMachine t(make_virtual_clock(), {}, std::move(kept), nullptr, nullptr, nullptr, kLookedAtAsItRecords);
    Racer p{t};
    t.bios(0x00, 0x13);
    EXPECT_EQ(t.m->in(0x3C6), 0xFF);   // open after a mode set
    std::memset(t.memory.data(), 0x1F, kMode13Pixels);
    t.bios(0x10, 0x01, 0x3C);   // the border
    p.set_colour(0x0F, 63, 0, 0);
    p.set_colour(0x1F, 0, 63, 0);
    p.frame([&](int line) {
        if (line == 0) t.m->out(0x3C6, 0xFF);
        if (line == 200) t.m->out(0x3C6, 0x0F);
    });
    EXPECT_EQ(t.m->in(0x3C6), 0x0F);
    t.wretrace();
    ASSERT_FALSE(k->frames.empty());
    const Picture f = k->frames.back()->picture();
    for (int y : {0, 99}) {
        EXPECT_EQ(f.pixels[(size_t)y * kMode13Width], 0x1F) << y;
        EXPECT_EQ(f.palette(y)[f.pixels[(size_t)y * kMode13Width]][1], 63) << y;
        EXPECT_EQ(f.border_of(y), 0x3C) << y;
    }
    for (int y : {100, 199}) {
        EXPECT_EQ(f.pixels[(size_t)y * kMode13Width], 0x0F) << y;   // 0x1F & 0x0F
        EXPECT_EQ(f.palette(y)[f.pixels[(size_t)y * kMode13Width]][0], 63) << y;
        EXPECT_EQ(f.border_of(y), 0x0C) << y;   // 0x3C & 0x0F
    }
    // A whole refresh under the mask: the picture's own border is masked.
    t.wretrace();
    EXPECT_EQ(k->frames.back()->picture().border, 0x0C);
    t.bios(0x00, 0x13);
    EXPECT_EQ(t.m->in(0x3C6), 0xFF);   // a mode set opens it again
}

TEST(ScanOut, ABorderChangedMidPictureHasRowsOfTheirOwn) {
    auto kept = std::make_unique<KeptPictures>();
    KeptPictures *k = kept.get();
    TestMachine t(make_virtual_clock(), {}, std::move(kept), nullptr, nullptr, nullptr, kLookedAtAsItRecords);
    Racer p{t};
    t.bios(0x00, 0x13);
    p.frame([&](int line) {
        if (line == 0) t.bios(0x10, 0x01, 4);
        if (line == 100) t.bios(0x10, 0x01, 9);
    });
    t.wretrace();
    ASSERT_FALSE(k->frames.empty());
    const Picture f = k->frames.back()->picture();
    ASSERT_FALSE(f.one_palette());
    EXPECT_EQ(f.border_of(0), 4);
    EXPECT_EQ(f.border_of(49), 4);
    EXPECT_EQ(f.border_of(50), 9);   // line 100 is row 50's first
    EXPECT_EQ(f.border_of(199), 9);
}

TEST(ScanOut, AProgramThatWaitsForTheRetraceGivesOnePaletteFrames) {
    auto kept = std::make_unique<KeptPictures>();
    KeptPictures *k = kept.get();
    TestMachine t(make_virtual_clock(), {}, std::move(kept), nullptr, nullptr, nullptr, kLookedAtAsItRecords);
    t.bios(0x00, 0x13);
    Racer p{t};
    for (uint8_t n = 0; n < 5; n++) {
        t.wretrace();
        p.set_colour(0, n, n, n);
        std::memset(t.memory.data(), n, kMode13Pixels);
        // Mid-picture, the same colour written again: no new palette.
        p.wait_picture_start();
        for (int i = 0; i < 200; i++) p.wait_blank();
        p.set_colour(0, n, n, n);
    }
    t.wretrace();
    ASSERT_GE(k->frames.size(), 4u);
    for (size_t i = 0; i < k->frames.size(); i++) {
        const Picture f = k->frames[i]->picture();
        EXPECT_TRUE(f.one_palette()) << i;
        EXPECT_EQ(k->times[i] % kDotsPerFrame, 0u);   // stamped with the refresh's start
    }
    EXPECT_EQ(k->frames.back()->pixels[0], 4);
    EXPECT_EQ(k->frames.back()->dac[0][0], 4);
}

// The beam may hand the monitor video memory itself; the recorder (as the
// display) is given the monitor's copy, which the program's threads never
// store into, and it still shows what video memory held.
TEST(ScanOut, TheRecorderIsGivenTheMonitorsCopyNeverVideoMemory) {
    auto kept = std::make_unique<KeptPictures>();
    KeptPictures *k = kept.get();
    TestMachine t(make_virtual_clock(), {}, std::move(kept), nullptr, nullptr, nullptr, kLookedAtAsItRecords);
    t.bios(0x00, 0x13);
    for (uint8_t n = 1; n <= 3; n++) {
        for (int i = 0; i < kMode13Pixels; i++) t.memory[(size_t)i] = (uint8_t)(i * n);
        t.wretrace();
        t.wretrace();
    }
    ASSERT_GE(k->frames.size(), 3u);
    const uint8_t *memory = t.memory.data();
    for (const uint8_t *given : k->given)
        EXPECT_TRUE(given + kMode13Pixels <= memory || given >= memory + t.memory.size());
    EXPECT_EQ(std::memcmp(k->frames.back()->pixels.data(), memory, kMode13Pixels), 0);
}

}  // namespace
