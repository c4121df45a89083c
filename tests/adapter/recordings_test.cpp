// Every recording format, written by the adapter's recorder and read back
// by another program's reader (Pillow, FFmpeg's command-line tools): the
// frames, their times, their pixels and the pixel shape, as the people the
// file is shared with will see them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

#include "device/timing.h"
#include "contracts/recorder.h"
#include "record/recording_file.h"
#include "support/media_frames.h"
#include "support/run_program.h"

namespace {

using namespace vga;

constexpr double kRefreshS = (double)kDotsPerFrame / kDotClockHz;

// A picture made to show faults: one-pixel stripes of red and green (what
// chroma subsampling smears), a box that moves, a palette entry that fades.
struct Shown {
    uint64_t refresh;   // first shown at this refresh
    std::vector<uint8_t> pixels;
    uint8_t dac[256][3];

    Picture picture() const { return Picture{pixels.data(), dac, 0}; }
    std::vector<uint8_t> rgb(int scale = 1) const {
        std::vector<uint8_t> out((size_t)kMode13Pixels * scale * scale * 3);
        for (int y = 0; y < kMode13Height * scale; y++)
            for (int x = 0; x < kMode13Width * scale; x++)
                for (int c = 0; c < 3; c++)
                    out[((size_t)y * kMode13Width * scale + x) * 3 + c] = widen6(dac[pixels[(y / scale) * kMode13Width + x / scale]][c]);
        return out;
    }
};

Shown make_picture(uint64_t refresh, int n) {
    Shown s{refresh, std::vector<uint8_t>(kMode13Pixels, 0), {}};
    s.dac[1][0] = 63;                          // red
    s.dac[2][1] = 63;                          // green
    s.dac[3][2] = 63;                          // blue
    s.dac[4][0] = s.dac[4][1] = s.dac[4][2] = 63;
    s.dac[5][0] = (uint8_t)(63 - 3 * n);       // a red that fades
    s.dac[5][2] = 21;
    for (int y = 20; y < 60; y++)
        for (int x = 20; x < 300; x++) s.pixels[y * kMode13Width + x] = (uint8_t)(((x + y) & 1) ? 1 : 2);
    for (int y = 100; y < 140; y++)
        for (int x = 10 + 8 * n; x < 50 + 8 * n; x++) s.pixels[y * kMode13Width + x] = (uint8_t)(y < 120 ? 3 : 4);
    for (int x = 0; x < kMode13Width; x++) s.pixels[180 * kMode13Width + x] = 5;
    return s;
}

// Twelve changed refreshes in a row, a picture that stays for 18, four
// more changes, and the end six refreshes later.
struct Script {
    std::vector<Shown> shown;
    uint64_t end_refresh = 40;
    double seconds() const { return (double)(end_refresh - shown.front().refresh) * kRefreshS; }
};

Script scripted() {
    Script r;
    int n = 0;
    for (uint64_t k = 1; k <= 12; k++) r.shown.push_back(make_picture(k, n++));
    for (uint64_t k = 30; k <= 33; k++) r.shown.push_back(make_picture(k, n++));
    return r;
}

void record(const std::string &path, const Script &run, const RecordOptions &options = {},
            const std::string &unnamed = "gif") {
    std::string error;
    const RecordingFormat *f = recording_format_for(path, unnamed, error);
    ASSERT_NE(f, nullptr) << error;
    auto rec = f->open(path, options);
    for (const Shown &s : run.shown) rec->frame(s.picture(), refresh_time(s.refresh));
    rec->finish(refresh_time(run.end_refresh));
}

std::string contents(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct VideoCase {
    const char *ext;
    int scale;           // the whole-number enlargement the file holds
    bool lossless;
    double time_step;    // how finely the container keeps times, in seconds
};

const VideoCase kVideoCases[] = {
    {"mp4", 2, false, 1.0 / 125875},
    {"webm", 3, false, 0.001},
    {"mkv", 1, true, 0.001},
    {"png", 1, true, 0.00001},
};

// A rate FFmpeg's reader gives ("125875/1796") in frames a second; 0 for
// none.
double rate_hz(const std::string &fraction) {
    long num = 0, den = 0;
    if (std::sscanf(fraction.c_str(), "%ld/%ld", &num, &den) != 2 || den <= 0) return 0;
    return (double)num / (double)den;
}

// The rate a video file declares (the animated PNG, read by Pillow, and the
// GIF declare none): the first picture's mode's refresh rate.
void expect_declared_rate(const std::string &path, const Media &m, double hz) {
    if (extension_of(path) == "png" || extension_of(path) == "gif") return;
    EXPECT_NEAR(rate_hz(m.frame_rate), hz, 0.001) << "the rate the file declares: " << m.frame_rate;
}

Media read_back(const std::string &path) {
    return extension_of(path) == "png" || extension_of(path) == "gif" ? read_with_pillow(path) : read_with_ffmpeg(path);
}

struct Difference {
    double mean = 0;
    int worst = 0;
};

Difference difference(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b) {
    Difference d;
    if (a.size() != b.size()) return {1e9, 255};
    uint64_t sum = 0;
    for (size_t i = 0; i < a.size(); i++) {
        const int e = std::abs((int)a[i] - (int)b[i]);
        sum += (uint64_t)e;
        d.worst = std::max(d.worst, e);
    }
    d.mean = (double)sum / (double)a.size();
    return d;
}

TEST(Recordings, EachFormatReadBackHasTheFramesTheirTimesPixelsAndShape) {
#ifndef VGA_HAVE_FFMPEG
    FAIL() << "built without FFmpeg's libraries: scripts/install-deps test installs them";
#endif
    const std::string dir = scratch_dir();
    const Script run = scripted();
    for (const VideoCase &c : kVideoCases) {
        SCOPED_TRACE(c.ext);
        const std::string path = dir + "/run." + c.ext;
        record(path, run);
        const Media m = read_back(path);
        ASSERT_EQ(m.error, "");
        EXPECT_EQ(m.width, kMode13Width * c.scale);
        EXPECT_EQ(m.height, kMode13Height * c.scale);
        // Pixels 5 wide by 6 tall: a video's sample aspect ratio 5:6; PNG's
        // pHYs, in pixels per unit, 6 across to 5 down (as F12's screenshot).
        if (extension_of(path) == "png") EXPECT_EQ(m.aspect_x * 5, m.aspect_y * 6) << m.aspect_x << ":" << m.aspect_y;
        else EXPECT_EQ(m.aspect_x * 6, m.aspect_y * 5) << m.aspect_x << ":" << m.aspect_y;
        EXPECT_GT(m.aspect_x, 0);
        expect_declared_rate(path, m, 1 / kRefreshS);
        // One frame per changed refresh, each at its own time: exact to the
        // container's step, never drifting.
        ASSERT_EQ(m.frames.size(), run.shown.size());
        const double tolerance = c.time_step + 1e-6;
        for (size_t i = 0; i < m.frames.size(); i++) {
            const double at = (double)(run.shown[i].refresh - run.shown[0].refresh) * kRefreshS;
            EXPECT_NEAR(m.frames[i].start_s, at, tolerance) << "frame " << i;
        }
        // The last picture lasts until the run ended, and so the whole: to
        // the container's step (a last frame one refresh short or long is
        // a fault, not a rounding). FFmpeg's reader gives a video's frames
        // no durations of their own; Pillow gives the animated PNG's.
        EXPECT_NEAR(m.total_s, run.seconds(), tolerance) << "the whole recording's time";
        if (extension_of(path) == "png") {
            EXPECT_NEAR(m.frames.back().duration_s, (double)(run.end_refresh - run.shown.back().refresh) * kRefreshS,
                        tolerance)
                << "the last frame's time";
        }
        // The pixels: exact where the format is lossless, else close on the
        // enlarged picture, one-pixel stripes and all.
        for (size_t i : {size_t(0), size_t(5), size_t(11), size_t(12), m.frames.size() - 1}) {
            const Difference d = difference(m.frames[i].rgb, run.shown[i].rgb(c.scale));
            if (c.lossless) {
                EXPECT_EQ(d.worst, 0) << "frame " << i;
            } else {
                EXPECT_LT(d.mean, 1.5) << "frame " << i;
                EXPECT_LT(d.worst, 64) << "frame " << i;
            }
        }
    }
}

// The GIF by default: no frame under 2 hundredths (viewers show those as
// 10), each showing the picture last scanned in its time, the total exact.
TEST(Recordings, GifFramesLastAtLeastTwoHundredthsAndShowTheLastPictureScanned) {
    const std::string path = scratch_dir() + "/run.gif";
    const Script run = scripted();
    record(path, run);
    const Media m = read_with_pillow(path);
    ASSERT_EQ(m.error, "");
    ASSERT_FALSE(m.frames.empty());
    EXPECT_EQ(contents(path).substr(0, 6), "GIF89a");   // it has delays and a loop: 89a's
    EXPECT_LT(m.frames.size(), run.shown.size());
    const int64_t first_cs = (int64_t)centiseconds(refresh_time(run.shown.front().refresh));
    int64_t total_ms = 0;
    for (size_t i = 0; i < m.frames.size(); i++) {
        const MediaFrame &f = m.frames[i];
        const int64_t start_cs = (int64_t)std::lround(f.start_s * 100);
        const int64_t duration_cs = (int64_t)std::lround(f.duration_s * 100);
        EXPECT_GE(duration_cs, 2) << "frame " << i;
        total_ms += (int64_t)std::lround(f.duration_s * 1000);
        // The newest picture scanned before this frame's time is over.
        const Shown *expected = nullptr;
        for (const Shown &s : run.shown)
            if ((int64_t)centiseconds(refresh_time(s.refresh)) - first_cs < start_cs + duration_cs) expected = &s;
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(difference(f.rgb, expected->rgb()).worst, 0) << "frame " << i << " at " << start_cs << " cs";
    }
    EXPECT_EQ(total_ms, 10 * (int64_t)(centiseconds(refresh_time(run.end_refresh)) - first_cs));
    // The last picture is the last frame.
    EXPECT_EQ(difference(m.frames.back().rgb, run.shown.back().rgb()).worst, 0);
}

TEST(Recordings, GifAtTheExactRateHasAFramePerChangedRefresh) {
    const std::string path = scratch_dir() + "/exact.gif";
    const Script run = scripted();
    record(path, run, RecordOptions{true, 0});
    const Media m = read_with_pillow(path);
    ASSERT_EQ(m.error, "");
    ASSERT_EQ(m.frames.size(), run.shown.size());
    for (size_t i = 0; i < m.frames.size(); i++) {
        const double at = (double)(run.shown[i].refresh - run.shown[0].refresh) * kRefreshS;
        EXPECT_NEAR(m.frames[i].start_s, at, 0.01 + 1e-9) << "frame " << i;   // hundredths, both ends rounded
        EXPECT_EQ(difference(m.frames[i].rgb, run.shown[i].rgb()).worst, 0) << "frame " << i;
    }
    EXPECT_NEAR(m.total_s, run.seconds(), 0.005 + 1e-9);
}

// A program in a mode of another refresh rate: each frame at the emulated
// time its picture was first shown, and the whole as long as the run, in
// every format (stamped at mode 0x13's 70.086 Hz, a 59.94 Hz picture's
// frames were up to 7 ms off); the video files declare the mode's rate
// (Matroska and WebM said 70.086 Hz whatever the mode).
TEST(Recordings, FramesOfAModeAtItsOwnRateKeepTheirEmulatedTimes) {
    struct Mode {
        int width, height;
        uint64_t lines;   // a refresh's lines of 800 dots
    };
    const Mode kModes[] = {{640, 480, 525}, {320, 240, 527}};
    struct Format {
        const char *ext;
        bool exact_rate;
        double time_step;   // how finely the file keeps times; 0: frames not compared
    };
    std::vector<Format> formats{{"gif", false, 0}, {"gif", true, 0.01}};
#ifdef VGA_HAVE_FFMPEG
    for (const VideoCase &c : kVideoCases) formats.push_back({c.ext, false, c.time_step});
#endif
    const std::string dir = scratch_dir();
    for (const Mode &mode : kModes) {
        const uint64_t frame_dots = mode.lines * kDotsPerLine;
        PictureFormat format;
        format.width = mode.width, format.height = mode.height;
        format.pixel_shape = 1.0;
        format.refresh_hz = (double)kDotClockHz / (double)frame_dots;
        const double refresh_s = (double)frame_dots / kDotClockHz;
        // A box a refresh moves for 24 refreshes from the 3rd, then a
        // picture that stays until the 50th.
        const uint64_t first = 3, changed = 24, end = 50;
        std::vector<uint8_t> pixels((size_t)format.pixels());
        uint8_t dac[256][3] = {};
        dac[1][0] = 63;
        for (const Format &f : formats) {
            SCOPED_TRACE(std::to_string(mode.width) + "x" + std::to_string(mode.height) + " " + f.ext +
                         (f.exact_rate ? " at the exact rate" : ""));
            const std::string path = dir + "/mode." + f.ext;
            std::string error;
            const RecordingFormat *rf = recording_format_for(path, "gif", error);
            ASSERT_NE(rf, nullptr) << error;
            auto rec = rf->open(path, RecordOptions{f.exact_rate, 0});
            for (uint64_t k = 0; k < changed; k++) {
                std::fill(pixels.begin(), pixels.end(), 0);
                for (int y = 40; y < 80; y++)
                    for (int x = 0; x < 20; x++) pixels[(size_t)y * mode.width + 4 * k + x] = 1;
                Picture p{pixels.data(), dac, 0};
                p.format = format;
                rec->frame(p, (first + k) * frame_dots);
            }
            ASSERT_TRUE(rec->finish(end * frame_dots));
            const Media m = read_back(path);
            ASSERT_EQ(m.error, "");
            expect_declared_rate(path, m, format.refresh_hz);
            EXPECT_NEAR(m.total_s, (double)(end - first) * refresh_s, std::max(f.time_step, 0.01) + 1e-6)
                << "the whole recording's time";
            if (f.time_step == 0) continue;
            ASSERT_EQ(m.frames.size(), changed);
            for (size_t i = 0; i < m.frames.size(); i++)
                EXPECT_NEAR(m.frames[i].start_s, (double)i * refresh_s, f.time_step + 1e-6) << "frame " << i;
        }
    }
}

std::vector<std::string> every_extension() {
    std::vector<std::string> exts{"gif"};
#ifdef VGA_HAVE_FFMPEG
    for (const VideoCase &c : kVideoCases) exts.push_back(c.ext);
#endif
    return exts;
}

// What a signal handler that ends the process leaves of each format
// (complete_recordings_in_haste, as the handlers call it): at the name, a
// whole recording of the frames written whole so far, each the picture it
// was (MP4 cut after its last fragment, Matroska and WebM after their last
// cluster, the GIF with its trailer); before any frame, the GIF's one
// black frame and no video at all; the animated PNG, which cannot be
// completed so, no file. Never a file beside the name, and nothing more is
// written after it.
TEST(Recordings, ASignalHandlerCompletesEveryRecordingWithItsWholeFrames) {
    // Long enough for the encoders' look-ahead to have given packets out.
    Script run;
    for (uint64_t k = 1; k <= 40; k++) run.shown.push_back(make_picture(k, (int)k % 20));
    run.end_refresh = 50;
    for (const std::string &ext : every_extension()) {
        for (size_t shown : {run.shown.size(), size_t(0)}) {
            SCOPED_TRACE(ext + ", " + std::to_string(shown) + " pictures");
            const std::string dir = scratch_dir();
            const std::string path = dir + "/haste." + ext;
            RecordOptions options;
            options.exact_rate = true;
            auto rec = find_recording_format(ext)->open(path, options);
            for (size_t i = 0; i < shown; i++) rec->frame(run.shown[i].picture(), refresh_time(run.shown[i].refresh));
            complete_recordings_in_haste();
            const std::string completed = contents(path);
            rec->finish(refresh_time(run.end_refresh));
            rec.reset();
            EXPECT_EQ(contents(path), completed) << "written after the handler";
            const RunResult ls = run_program("/bin/ls", {}, 10, {"-A", dir});
            if (ext == "png" || (shown == 0 && ext != "gif")) {
                EXPECT_EQ(ls.out, "") << "a file left";
                continue;
            }
            EXPECT_EQ(ls.out, "haste." + ext + "\n");
            const Media m = read_back(path);
            ASSERT_EQ(m.error, "");
            if (shown == 0) {
                ASSERT_EQ(m.frames.size(), 1u);
                EXPECT_EQ(m.frames[0].rgb, std::vector<uint8_t>(m.frames[0].rgb.size(), 0));
                continue;
            }
            // The encoders hold a few frames back; what was whole is there.
            ASSERT_GE(m.frames.size(), ext == "gif" ? shown - 2 : 3u);
            ASSERT_LE(m.frames.size(), shown);
            const int scale = m.width / kMode13Width;
            for (size_t i : {size_t(0), m.frames.size() - 1}) {
                const Difference d = difference(m.frames[i].rgb, run.shown[i].rgb(scale));
                EXPECT_LT(d.mean, 1.5) << "frame " << i;
            }
        }
    }
}

// A run that shows nothing (a key waiting from the start, a program that
// never enters mode 0x13) is still a readable file: one black frame for
// the run's time.
TEST(Recordings, ARunWithNoFrameIsOneBlackFrameForTheRunsTime) {
    const std::string dir = scratch_dir();
    for (const std::string &ext : every_extension()) {
        SCOPED_TRACE(ext);
        const std::string path = dir + "/empty." + ext;
        std::string error;
        auto rec = recording_format_for(path, "gif", error)->open(path, RecordOptions{});
        rec->finish(refresh_time(50));
        rec.reset();
        const Media m = read_back(path);
        ASSERT_EQ(m.error, "");
        ASSERT_EQ(m.frames.size(), 1u);
        const bool lossy = ext == "mp4" || ext == "webm";
        for (uint8_t v : m.frames[0].rgb) ASSERT_LE(v, lossy ? 2 : 0);
        // (A PNG of one frame is a still picture, with no time to keep.)
        if (ext != "png") {
            EXPECT_NEAR(m.total_s, 50 * kRefreshS, ext == "gif" ? 0.005 : kRefreshS / 2);
        }
    }
}

// Nothing but whole recordings at the name: the old file stays until the
// new one is complete, and of two recordings to one name the one that
// finishes last is there, whole.
TEST(Recordings, TheNameHoldsOnlyWholeRecordings) {
    const std::string dir = scratch_dir();
    const Script run = scripted();
    for (const std::string &ext : every_extension()) {
        SCOPED_TRACE(ext);
        const std::string path = dir + "/shared." + ext;
        std::ofstream(path) << "an older file";
        std::string error;
        const RecordingFormat *f = recording_format_for(path, "gif", error);
        auto first = f->open(path, RecordOptions{});
        auto second = f->open(path, RecordOptions{});
        for (size_t i = 0; i < run.shown.size(); i++) {
            first->frame(run.shown[i].picture(), refresh_time(run.shown[i].refresh));
            if (i < 3) second->frame(run.shown[i].picture(), refresh_time(run.shown[i].refresh));
        }
        EXPECT_EQ(contents(path), "an older file");
        second->finish(refresh_time(run.end_refresh));
        EXPECT_EQ(read_back(path).error, "");
        first->finish(refresh_time(run.end_refresh));
        const Media m = read_back(path);
        EXPECT_EQ(m.error, "");
        EXPECT_EQ(difference(m.frames.back().rgb, run.shown.back().rgb(m.width / kMode13Width)).worst < 48, true);
        // Nothing is left beside it.
        const RunResult ls = run_program("/bin/ls", {}, 10, {"-A", dir});
        EXPECT_EQ(ls.out.find(".part"), std::string::npos) << ls.out;
    }
}

// A place that cannot be written, and one that fills up: one line each,
// the run goes on, and no file is left to pass for a recording.
TEST(Recordings, APlaceThatCannotBeWrittenOrFillsUpIsOneLine) {
    const Script run = scripted();
    for (const std::string &ext : every_extension()) {
        for (const std::string &path : {"/nonexistent-dir/rec." + ext, std::string("/dev/full")}) {
            SCOPED_TRACE(ext + " to " + path);
            testing::internal::CaptureStderr();
            {
                RecordOptions options;
                auto rec = find_recording_format(ext)->open(path, options);
                for (const Shown &s : run.shown) rec->frame(s.picture(), refresh_time(s.refresh));
                rec->finish(refresh_time(run.end_refresh));
            }
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(err.rfind("vga: cannot record to " + path + ": ", 0), 0u) << err;
            EXPECT_NE(err.find(path[1] == 'd' ? "No space left on device" : "No such file or directory"),
                      std::string::npos)
                << err;
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        }
    }
}

// A pipe takes every format but the animated PNG (MP4 in fragments, since a
// pipe cannot go back to fill in sizes): what comes out of it is a whole,
// readable recording. The animated PNG says so in one line and sends nothing.
TEST(Recordings, APipeTakesAWholeRecording) {
    const std::string dir = scratch_dir();
    const Script run = scripted();
    for (const std::string &ext : every_extension()) {
        SCOPED_TRACE(ext);
        const std::string fifo = dir + "/pipe-" + ext, out = dir + "/from-pipe." + ext;
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        std::thread reader([&] {
            const int in = open(fifo.c_str(), O_RDONLY);
            const int to = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            char buf[65536];
            for (ssize_t n; (n = read(in, buf, sizeof buf)) > 0;) (void)!write(to, buf, (size_t)n);
            close(in);
            close(to);
        });
        testing::internal::CaptureStderr();
        record(fifo, run, RecordOptions{}, ext);
        const std::string err = testing::internal::GetCapturedStderr();
        reader.join();
        if (ext == "png") {
            EXPECT_EQ(err, "vga: cannot record to " + fifo +
                               ": an animated PNG needs a file, not a pipe (its frame count comes first); the run "
                               "goes on without a recording\n");
            EXPECT_EQ(contents(out), "");
            continue;
        }
        EXPECT_EQ(err, "");
        const Media m = read_back(out);
        ASSERT_EQ(m.error, "");
        EXPECT_EQ(m.frames.size(), ext == "gif" ? m.frames.size() : run.shown.size());
        EXPECT_GT(m.frames.size(), 3u);
    }
}

TEST(Recordings, TheExtensionChoosesTheFormat) {
    std::string error;
    EXPECT_STREQ(recording_format_for("a/b.GIF", "mp4", error)->name, "gif");
    EXPECT_STREQ(recording_format_for("/dev/stdout", "gif", error)->name, "gif");
    EXPECT_STREQ(recording_format_for("dir.d/name", "png", error)->name, "png");
    EXPECT_EQ(recording_format_for("x.avi", "gif", error), nullptr);
    EXPECT_NE(error.find(".avi"), std::string::npos) << error;
    EXPECT_NE(error.find("gif, mp4, webm, mkv, png"), std::string::npos) << error;
}

}  // namespace
