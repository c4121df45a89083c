#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <algorithm>

#include "device/timing.h"
#include "record/frame_table.h"
#include "contracts/recorder.h"
#include "support/gif_frames.h"
#include "support/run_program.h"

namespace {

using namespace vga;

const RecordOptions kExact{true, 0};

struct Scene {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(kMode13Pixels, 0);
    uint8_t dac[256][3] = {};
    Picture picture() const { return Picture{pixels.data(), dac, 0}; }
};

TEST(GifRecorder, FramesKeepPixelsPaletteAndExactTotalTime) {
    const std::string path = scratch_dir() + "/rec.gif";
    Scene s;
    s.dac[1][0] = 63;                       // full red
    s.dac[2][1] = 21;                       // a third of green
    {
        auto rec = open_gif_recorder(path, kExact);
        for (uint64_t n = 1; n <= 100; n++) {
            s.pixels[n * 321] = 1;          // one more pixel each refresh
            if (n == 50) s.dac[1][2] = 42;  // a palette change half way
            if (n == 60) s.pixels[0] = 2;
            rec->frame(s.picture(), refresh_time(n));
        }
        rec->finish(refresh_time(101));
    }
    std::string error;
    const std::vector<GifFrame> frames = read_gif_frames(path, error);
    ASSERT_EQ(frames.size(), 100u) << error;

    int total = 0;
    for (const GifFrame &f : frames) {
        EXPECT_TRUE(f.delay_cs == 1 || f.delay_cs == 2) << f.delay_cs;
        total += f.delay_cs;
    }
    EXPECT_EQ(total, (int)(centiseconds(refresh_time(101)) - centiseconds(refresh_time(1))));

    EXPECT_EQ(frames[0].palette[1], (Rgb{255, 0, 0}));
    EXPECT_EQ(frames[0].palette[2], (Rgb{0, 85, 0}));
    EXPECT_EQ(frames[49].palette[1], (Rgb{255, 0, 170}));
    const GifFrame &last = frames.back();
    for (uint64_t n = 1; n <= 100; n++) EXPECT_EQ(last.index[n * 321], 1) << n;
    EXPECT_EQ(last.index[0], 2);
    EXPECT_EQ(last.rgb[0], (Rgb{0, 85, 0}));
    EXPECT_EQ(frames[58].index[0], 0);
}

TEST(GifRecorder, UnwritablePlaceSaysSoOnceAndLeavesNoFile) {
    const std::string dir = scratch_dir();
    const std::string path = dir + "/missing/dir/rec.gif";
    testing::internal::CaptureStderr();
    {
        auto rec = open_gif_recorder(path, kExact);
        Scene s;
        for (uint64_t n = 1; n <= 5; n++) rec->frame(s.picture(), refresh_time(n));
        rec->finish(refresh_time(6));
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot record to " + path), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    struct stat st;
    EXPECT_NE(stat(path.c_str(), &st), 0);
}

TEST(GifRecorder, FullDeviceIsReportedOnce) {
    testing::internal::CaptureStderr();
    {
        auto rec = open_gif_recorder("/dev/full", kExact);
        Scene s;
        for (uint64_t n = 1; n <= 200; n++) {
            s.pixels[n * 7] = (uint8_t)n;
            rec->frame(s.picture(), refresh_time(n));
        }
        rec->finish(refresh_time(201));
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot record to /dev/full"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

std::array<int, 4> rect_of(const GifFrame &f) { return {f.left, f.top, f.width, f.height}; }

// A frame carries only the rectangle around what the monitor said changed;
// the same picture again lengthens the frame before.
TEST(GifRecorder, EachFrameCarriesTheRectangleOfItsChanges) {
    const std::string path = scratch_dir() + "/rects.gif";
    Scene s;
    s.dac[1][0] = 63;
    {
        auto rec = open_gif_recorder(path, kExact);
        Picture p = s.picture();
        rec->frame(p, refresh_time(1));   // the first: whole (changes unknown)
        PictureChanges c;
        s.pixels[30 * kMode13Width + 40] = 1;
        s.pixels[35 * kMode13Width + 10] = 1;
        c.mark(30, 40, 41);
        c.mark(35, 10, 11);
        p.changes = &c;
        rec->frame(p, refresh_time(2));
        PictureChanges none;
        p.changes = &none;
        rec->frame(p, refresh_time(3));
        rec->finish(refresh_time(4));
    }
    std::string error;
    const std::vector<GifFrame> frames = read_gif_frames(path, error);
    ASSERT_EQ(frames.size(), 2u) << error;
    EXPECT_EQ(rect_of(frames[0]), (std::array<int, 4>{0, 0, kMode13Width, kMode13Height}));
    EXPECT_EQ(rect_of(frames[1]), (std::array<int, 4>{10, 30, 31, 6}));
    EXPECT_EQ(frames[1].delay_cs, (int)(centiseconds(refresh_time(4)) - centiseconds(refresh_time(2))));
    EXPECT_EQ(frames[1].index[30 * kMode13Width + 40], 1);
}

// At the default rate two refreshes can fall in one 2-hundredth step; the
// step shows the newer. What the older changed and the newer changed back
// is no part of the frame.
TEST(GifRecorder, APictureDroppedInAStepLeavesOnlyWhatReallyChanged) {
    const std::string path = scratch_dir() + "/dropped.gif";
    Scene s;
    s.dac[1][0] = 63;
    {
        auto rec = open_gif_recorder(path, RecordOptions{});
        Picture p = s.picture();
        rec->frame(p, refresh_time(1));   // 1 cs
        PictureChanges first, second;
        s.pixels[50 * kMode13Width + 5] = 1;
        first.mark(50, 5, 6);
        p.changes = &first;
        rec->frame(p, refresh_time(2));   // 3 cs: a new step
        s.pixels[50 * kMode13Width + 5] = 0;    // changed back...
        s.pixels[60 * kMode13Width + 7] = 1;    // ...and something else
        second.mark(50, 5, 6);
        second.mark(60, 7, 8);
        p.changes = &second;
        rec->frame(p, refresh_time(3));   // 4 cs: the same step, shown instead
        rec->finish(refresh_time(4));
    }
    std::string error;
    const std::vector<GifFrame> frames = read_gif_frames(path, error);
    ASSERT_EQ(frames.size(), 2u) << error;
    EXPECT_EQ(rect_of(frames[1]), (std::array<int, 4>{7, 60, 1, 1}));
    EXPECT_EQ(frames[1].index[60 * kMode13Width + 7], 1);
    EXPECT_EQ(frames[1].index[50 * kMode13Width + 5], 0);
}

// A fade and back: frames with tables of their own, then the first palette
// again, which the file's global table carries. (Under the sanitizers this
// also shows that no frame's table is left behind unfreed.)
TEST(GifRecorder, PaletteThatReturnsToTheFirstOneIsShownRight) {
    const std::string path = scratch_dir() + "/back.gif";
    Scene s;
    s.pixels[0] = 1;
    {
        auto rec = open_gif_recorder(path, kExact);
        for (uint64_t n = 1; n <= 5; n++) {
            s.dac[1][0] = (uint8_t)(n == 1 || n == 5 ? 63 : 73 - n * 10);   // 63, 53, 43, 33, 63
            rec->frame(s.picture(), refresh_time(n));
        }
        rec->finish(refresh_time(6));
    }
    std::string error;
    const std::vector<GifFrame> frames = read_gif_frames(path, error);
    ASSERT_EQ(frames.size(), 5u) << error;
    const uint8_t shown[5] = {255, widen6(53), widen6(43), widen6(33), 255};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(frames[i].palette[1].r, shown[i]) << "frame " << i;
        EXPECT_EQ(frames[i].rgb[0].r, shown[i]) << "frame " << i;
    }
}

// A reader that went away (a pipe's): one line, no SIGPIPE (at its default
// here, it would end this very test program).
TEST(GifRecorder, APipeWithoutAReaderIsReportedOnceWithoutASignal) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string path = "/proc/self/fd/" + std::to_string(fds[1]);
    testing::internal::CaptureStderr();
    {
        auto rec = open_gif_recorder(path, kExact);
        close(fds[0]);
        close(fds[1]);
        Scene s;
        for (uint64_t n = 1; n <= 10; n++) {
            s.pixels[n] = (uint8_t)n;
            rec->frame(s.picture(), refresh_time(n));
        }
        rec->finish(refresh_time(11));
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "vga: cannot record to " + path + ": Broken pipe; the run goes on without a recording\n");
}

// Completed from a signal handler (here called directly): the frames written
// whole so far and the trailer, whatever followed them, at the recording's
// name; before any frame, one black frame. At the exact rate two pictures
// are still held back (the newest, and the one whose length is not known);
// a pause (text mode) writes them.
TEST(GifRecorder, CompletedInHasteHoldsTheWholeFramesWritten) {
    struct Case {
        uint64_t pictures;
        bool paused;
        size_t frames;
    };
    for (const Case &c : {Case{0, false, 0}, Case{1, false, 0}, Case{2, false, 0}, Case{3, false, 1},
                          Case{30, false, 28}, Case{30, true, 30}}) {
        SCOPED_TRACE(std::to_string(c.pictures) + " pictures" + (c.paused ? ", paused" : ""));
        const std::string dir = scratch_dir();
        const std::string path = dir + "/haste.gif";
        auto rec = open_gif_recorder(path, kExact);
        Scene s;
        for (uint64_t n = 1; n <= c.pictures; n++) {
            s.pixels[n * 320] = (uint8_t)n;
            rec->frame(s.picture(), refresh_time(n));
        }
        if (c.paused) rec->pause(refresh_time(c.pictures + 1));
        rec->emergency_finish();
        // After a handler nothing more is written, and nothing is removed.
        rec->frame(s.picture(), refresh_time(c.pictures + 2));
        rec->finish(refresh_time(c.pictures + 3));
        rec.reset();
        std::string error;
        const std::vector<GifFrame> frames = read_gif_frames(path, error);
        ASSERT_EQ(error, "");
        if (c.frames == 0) {
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_EQ(std::count(frames[0].index.begin(), frames[0].index.end(), 0), (long)kMode13Pixels) << "not black";
        } else {
            ASSERT_EQ(frames.size(), c.frames);
            for (size_t f = 0; f < c.frames; f++)
                for (uint64_t n = 1; n <= c.pictures; n++)
                    EXPECT_EQ(frames[f].index[n * 320], n <= f + 1 ? n : 0) << "frame " << f << ", line " << n;
        }
        // Only the recording is left: no partial file beside it.
        int entries = 0;
        if (DIR *d = opendir(dir.c_str())) {
            while (dirent *e = readdir(d)) entries += e->d_name[0] != '.' || std::string(e->d_name).find(".part") != std::string::npos;
            closedir(d);
        }
        EXPECT_EQ(entries, 1);
    }
}

// A picture whose rows were scanned with palettes of their own: row y's
// entry 1 is its own colour, so the picture shows `distinct` colours in
// all (entry 0, black, around them).
struct RacedScene {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(kMode13Pixels, 0);
    std::vector<std::array<uint8_t, 768>> palettes = std::vector<std::array<uint8_t, 768>>(kMode13Height);
    RowPalettes rows{};

    explicit RacedScene(int distinct_rows) {
        for (int y = 0; y < kMode13Height; y++) {
            palettes[y].fill(0);
            const int k = y % distinct_rows;
            palettes[y][3] = (uint8_t)(k & 63);            // entry 1's red, green, blue
            palettes[y][4] = (uint8_t)((k >> 6) * 21);
            palettes[y][5] = 40;
            palettes[y][6] = 63;                           // entry 2: white
            palettes[y][7] = 63;
            palettes[y][8] = 63;
            rows.palette[y] = reinterpret_cast<const Rgb6 *>(palettes[y].data());
            rows.border[y] = 0;
            for (int x = 0; x < kMode13Width; x++) pixels[(size_t)y * kMode13Width + x] = (uint8_t)(x < 160 ? 1 : (x & 1) * 2);
        }
    }
    Picture picture() const {
        Picture p{pixels.data(), rows.palette[0], 0};
        p.rows = &rows;
        return p;
    }
    Rgb shown(int y, int x) const {
        const uint8_t *c = &palettes[y][3 * pixels[(size_t)y * kMode13Width + x]];
        return Rgb{widen6(c[0]), widen6(c[1]), widen6(c[2])};
    }
};

TEST(FrameTable, UpTo256ColoursEveryPixelExactAboveThatTheNearest) {
    struct Case {
        int distinct_rows;   // rows of distinct colours: the picture shows 2 more (black, white)
        bool exact;
    } cases[] = {{1, true}, {64, true}, {200, true}};
    for (const Case &c : cases) {
        const RacedScene scene(c.distinct_rows);
        std::vector<uint8_t> indices(kMode13Pixels);
        FrameTable table;
        make_frame_table(scene.picture(), indices.data(), table);
        EXPECT_EQ(table.exact, c.exact);
        EXPECT_EQ(table.count, std::min(c.distinct_rows, kMode13Height) + 2);
        for (int y = 0; y < kMode13Height; y++)
            for (int x : {0, 159, 160, 161}) {
                const uint8_t *got = table.colours[indices[(size_t)y * kMode13Width + x]];
                ASSERT_EQ((Rgb{got[0], got[1], got[2]}), scene.shown(y, x)) << "row " << y << " column " << x;
            }
    }
}

TEST(FrameTable, MoreThan256ColoursTakesTheNearestOfThoseShownMost) {
    // 200 rows of their own, and the right half of each row in a colour of
    // its own too: 402 colours.
    RacedScene scene(200);
    for (int y = 0; y < kMode13Height; y++) {
        scene.palettes[y][9] = 10;
        scene.palettes[y][10] = (uint8_t)(y & 63);
        scene.palettes[y][11] = (uint8_t)(y >> 6);
        for (int x = 160; x < kMode13Width; x++) scene.pixels[(size_t)y * kMode13Width + x] = x < 300 ? 3 : 2;
    }
    std::vector<uint8_t> indices(kMode13Pixels);
    FrameTable table;
    make_frame_table(scene.picture(), indices.data(), table);
    EXPECT_FALSE(table.exact);
    EXPECT_EQ(table.count, 256);
    auto d2 = [](Rgb a, const uint8_t *b) {
        return (a.r - b[0]) * (a.r - b[0]) + (a.g - b[1]) * (a.g - b[1]) + (a.b - b[2]) * (a.b - b[2]);
    };
    for (int y = 0; y < kMode13Height; y++)
        for (int x : {0, 170, 310}) {
            const Rgb want = scene.shown(y, x);
            const int got = d2(want, table.colours[indices[(size_t)y * kMode13Width + x]]);
            for (int k = 0; k < 256; k++) ASSERT_LE(got, d2(want, table.colours[k])) << "row " << y << " column " << x;
        }
    // White, shown by 20 pixels of every row, is among the colours kept.
    EXPECT_EQ(d2(Rgb{255, 255, 255}, table.colours[indices[310]]), 0);
}

// One refresh raced by the program is one frame with a table of its own,
// never sub-frames without delay.
TEST(GifRecorder, ARefreshWithSeveralPalettesIsOneFrameInItsOwnColours) {
    const std::string path = scratch_dir() + "/raced.gif";
    const RacedScene raced(200);
    Scene plain;
    plain.dac[1][0] = 63;
    plain.pixels.assign(kMode13Pixels, 1);
    {
        auto rec = open_gif_recorder(path, kExact);
        rec->frame(plain.picture(), refresh_time(1));
        rec->frame(raced.picture(), refresh_time(2));
        rec->frame(plain.picture(), refresh_time(3));
        rec->finish(refresh_time(4));
    }
    std::string error;
    const std::vector<GifFrame> frames = read_gif_frames(path, error);
    ASSERT_EQ(frames.size(), 3u) << error;
    for (const GifFrame &f : frames) EXPECT_GT(f.delay_cs, 0);
    EXPECT_EQ(rect_of(frames[1]), (std::array<int, 4>{0, 0, kMode13Width, kMode13Height}));
    for (int y = 0; y < kMode13Height; y++)
        for (int x = 0; x < kMode13Width; x += 53) ASSERT_EQ(frames[1].rgb[(size_t)y * kMode13Width + x], raced.shown(y, x)) << y;
    EXPECT_EQ(frames[2].rgb[12345], (Rgb{255, 0, 0}));
}

}  // namespace
