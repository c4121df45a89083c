// The image file loaders on files built byte by byte: run-length decoding,
// padded lines, byte positions, raw screens, and every kind of bad file:
// missing, a directory, cut short anywhere, or claiming more pixels than the
// caller's buffer holds. Buffers carry guard bytes after their end, so a
// write past it shows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "VGALIB.h"
#include "support/pcx_file.h"

namespace {

constexpr uint8_t kFill = 0xAA;
constexpr size_t kGuard = 2048;  // more than the 1535 bytes a 16-bit pixel count can overshoot a screen by

// `size` usable bytes, then guard bytes; everything starts as kFill.
struct Guarded {
    explicit Guarded(size_t usable) : size(usable), bytes(usable + kGuard, kFill) {}
    uint8_t *data() { return bytes.data(); }
    Bytes used() const { return Bytes(bytes.begin(), bytes.begin() + (long)size); }
    bool GuardIntact() const {
        for (size_t i = size; i < bytes.size(); i++)
            if (bytes[i] != kFill) return false;
        return true;
    }
    size_t size;
    Bytes bytes;
};

Bytes Repeat(uint8_t value, size_t n) { return Bytes(n, value); }

// What a loaded palette must be when the file gave none of it.
Bytes OldPaletteDividedBy4() { return Bytes(768, kFill / 4); }

class PcxLoad : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        PcxHead = PcxHeader{};
    }
    std::string Write(const Bytes &bytes) { return dir.Write("f" + std::to_string(files++), bytes); }

    // A file of `width` x `height` whose encoded pixels are `stream`,
    // followed by the palette marker and RampPalette().
    std::string WriteStream(int width, int height, const Bytes &stream, int bytes_per_line = 0) {
        if (bytes_per_line == 0) bytes_per_line = width;
        const Bytes header = PcxHeaderBytes(0, 0, (int16_t)(width - 1), (int16_t)(height - 1), (int16_t)bytes_per_line);
        return Write(Concat({header, stream, PcxPaletteBytes(RampPalette())}));
    }

    Bytes HeadBytes() const {
        const auto *p = reinterpret_cast<const uint8_t *>(&PcxHead);
        return Bytes(p, p + sizeof PcxHead);
    }

    ScratchDir dir;
    int files = 0;
    Bytes palette = Bytes(768, kFill);
};

// ------------------------------------------------------------ decoding

struct StreamCase {
    const char *name;
    int width, height, bytes_per_line;
    Bytes stream;
    Bytes pixels;
};

void PrintTo(const StreamCase &c, std::ostream *os) { *os << c.name; }

class PcxStream : public PcxLoad, public testing::WithParamInterface<StreamCase> {};

// The palette read right after the pixels proves that decoding consumed
// exactly the encoded bytes, no more and no fewer.
TEST_P(PcxStream, DecodesToExactlyThePackedPixels) {
    const StreamCase &c = GetParam();
    const std::string file = WriteStream(c.width, c.height, c.stream, c.bytes_per_line);
    Guarded where(c.pixels.size());
    ASSERT_EQ(GetPcx(file.c_str(), where.data(), palette.data(), 0), 1);
    EXPECT_EQ(where.used(), c.pixels);
    EXPECT_TRUE(where.GuardIntact());
    EXPECT_EQ(palette, DividedBy4(RampPalette()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PcxStream,
    testing::Values(
        StreamCase{"RunThenLiteral", 4, 1, 0, {0xC3, 0x07, 0x05}, {7, 7, 7, 5}},
        StreamCase{"HighValuesAsRunsOfOne", 3, 1, 0, {0xC1, 0xC0, 0xC1, 0xFF, 0x05}, {0xC0, 0xFF, 5}},
        StreamCase{"RunOfZeroWritesNothing", 2, 1, 0, {0xC0, 0x09, 0xC2, 0x03}, {3, 3}},
        StreamCase{"RunCutAtTheLastPixel", 3, 1, 0, {0xC5, 0x08}, {8, 8, 8}},
        StreamCase{"RunAcrossLines", 2, 2, 0, {0xC4, 0x06}, {6, 6, 6, 6}},
        StreamCase{"LongestRun", 64, 1, 0, {0xFF, 0x02, 0x04}, Concat({Repeat(2, 63), {4}})},
        StreamCase{"LinesPaddedByOne", 3, 2, 4, {1, 2, 3, 0, 4, 5, 6, 0}, {1, 2, 3, 4, 5, 6}},
        StreamCase{"LinesPaddedByThree", 1, 2, 4, {7, 0xC3, 0, 8, 0xC3, 0}, {7, 8}},
        StreamCase{"RunOverThePad", 3, 2, 4, {0xC2, 1, 0xC3, 2, 3, 4, 0}, {1, 1, 2, 2, 3, 4}},
        StreamCase{"FarLongerLinesAreNoPad", 1, 2, 5, {7, 8}, {7, 8}},
        StreamCase{"ShorterLinesAreIgnored", 4, 1, 2, {1, 2, 3, 4}, {1, 2, 3, 4}},
        StreamCase{"NegativeLineLengthIsIgnored", 2, 1, -2, {1, 2}, {1, 2}}),
    [](const testing::TestParamInfo<StreamCase> &case_info) { return std::string(case_info.param.name); });

TEST_F(PcxLoad, FullScreenPictureFillsExactlyOneScreen) {
    Bytes pixels(64000);
    for (size_t i = 0; i < pixels.size(); i++) pixels[i] = (uint8_t)(i % 320 < 160 ? 0xC7 : (i / 5) % 256);
    Bytes pal = RampPalette();
    pal[0] = 255, pal[1] = 4, pal[2] = 3;
    const std::string file = Write(PcxFile(320, 200, pixels, pal));
    Guarded where(64000);
    ASSERT_EQ(GetPcx(file.c_str(), where.data(), palette.data(), 0), 1);
    EXPECT_EQ(where.used(), pixels);
    EXPECT_TRUE(where.GuardIntact());
    EXPECT_EQ(palette[0], 63);
    EXPECT_EQ(palette[1], 1);
    EXPECT_EQ(palette[2], 0);
    EXPECT_EQ(palette, DividedBy4(pal));
    EXPECT_EQ(PcxHead.xmax, 319);
    EXPECT_EQ(PcxHead.ymax, 199);
    EXPECT_NE(Fp, nullptr);  // the closed handle stays
}

TEST_F(PcxLoad, WindowCountsFromItsCorner) {
    const Bytes header = PcxHeaderBytes(10, -3, 12, -2, 3);  // 3 x 2
    const std::string file = Write(Concat({header, {1, 2, 3, 4, 5, 6}, PcxPaletteBytes(RampPalette())}));
    Guarded where(6);
    ASSERT_EQ(GetPcx(file.c_str(), where.data(), palette.data(), 0), 1);
    EXPECT_EQ(where.used(), (Bytes{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(where.GuardIntact());
    EXPECT_EQ(palette, DividedBy4(RampPalette()));
}

// 256x256 and an empty window both make 0 in 16 bits: no pixel byte is read,
// so the byte after the header is the one skipped before the palette.
TEST_F(PcxLoad, WindowOfNoPixelsReadsNoPixelByte) {
    for (int16_t xmax : {255, -1}) {
        const Bytes header = PcxHeaderBytes(0, 0, xmax, 255, 256);
        const std::string file = Write(Concat({header, PcxPaletteBytes(RampPalette())}));
        Guarded where(0);
        palette.assign(768, kFill);
        ASSERT_EQ(GetPcx(file.c_str(), where.data(), palette.data(), 0), 1);
        EXPECT_TRUE(where.GuardIntact()) << xmax;
        EXPECT_EQ(palette, DividedBy4(RampPalette())) << xmax;
    }
}

TEST_F(PcxLoad, HeaderFieldsAreLittleEndian) {
    Bytes header(128);
    for (size_t i = 0; i < header.size(); i++) header[i] = (uint8_t)i;
    header[67] = 0xFE;  // a negative Bytes_per_line
    GetPcx(Write(header).c_str(), Guarded(65535).data(), palette.data(), 0, 65535);
    EXPECT_EQ(PcxHead.Manufact, 0);
    EXPECT_EQ(PcxHead.Version, 1);
    EXPECT_EQ(PcxHead.Encode, 2);
    EXPECT_EQ(PcxHead.BPP, 3);
    EXPECT_EQ(PcxHead.xmin, 0x0504);
    EXPECT_EQ(PcxHead.ymin, 0x0706);
    EXPECT_EQ(PcxHead.xmax, 0x0908);
    EXPECT_EQ(PcxHead.ymax, 0x0B0A);
    EXPECT_EQ(PcxHead.Hres, 0x0D0C);
    EXPECT_EQ(PcxHead.Vres, 0x0F0E);
    EXPECT_EQ(PcxHead.Palette16[0], 16);
    EXPECT_EQ(PcxHead.Palette16[47], 63);
    EXPECT_EQ(PcxHead.Reserved, 64);
    EXPECT_EQ(PcxHead.Color_planes, 65);
    EXPECT_EQ(PcxHead.Bytes_per_line, (int16_t)0xFE42);
    EXPECT_EQ(PcxHead.Palette_type, 0x4544);
    EXPECT_EQ(PcxHead.Filler[0], 70);
    EXPECT_EQ(PcxHead.Filler[57], 127);
}

// ------------------------------------------------------------ byte positions

TEST_F(PcxLoad, SecondOfTwoPicturesLoadsByItsOffset) {
    const Bytes first_pixels(6, 9), second_pixels = {1, 0xC8, 3, 4};
    Bytes other_palette(768, 40);
    const Bytes first = PcxFile(3, 2, first_pixels, RampPalette());
    const Bytes second = PcxFile(2, 2, second_pixels, other_palette);
    const std::string file = Write(Concat({first, second}));

    Guarded where(4);
    ASSERT_EQ(GetPcx(file.c_str(), where.data(), palette.data(), (uint32_t)first.size()), 1);
    EXPECT_EQ(where.used(), second_pixels);
    EXPECT_TRUE(where.GuardIntact());
    EXPECT_EQ(palette, Bytes(768, 10));
    EXPECT_EQ(PcxHead.xmax, 1);

    Guarded first_where(6);
    ASSERT_EQ(GetPcx(file.c_str(), first_where.data(), palette.data(), 0), 1);
    EXPECT_EQ(first_where.used(), first_pixels);
    EXPECT_EQ(palette, DividedBy4(RampPalette()));
}

TEST_F(PcxLoad, RawScreenRoundTrips) {
    Bytes screen(64000);
    for (size_t i = 0; i < screen.size(); i++) screen[i] = (uint8_t)(i * 31 + i / 320);
    const Bytes lead(1000, 0x55);
    const std::string at_start = Write(screen);
    const std::string after_lead = Write(Concat({lead, screen}));

    Guarded where(64000);
    ASSERT_EQ(GetRaw(at_start.c_str(), where.data(), 0), 1);
    EXPECT_EQ(where.used(), screen);
    EXPECT_TRUE(where.GuardIntact());

    Guarded moved(64000);
    ASSERT_EQ(GetRaw(after_lead.c_str(), moved.data(), 1000), 1);
    EXPECT_EQ(moved.used(), screen);
    EXPECT_TRUE(moved.GuardIntact());
}

TEST_F(PcxLoad, ShortRawFileKeepsTheRestOfTheScreen) {
    const std::string file = Write(Bytes(100, 7));
    Guarded where(64000);
    ASSERT_EQ(GetRaw(file.c_str(), where.data(), 0), 1);
    EXPECT_EQ(where.used(), Concat({Bytes(100, 7), Bytes(63900, kFill)}));
    EXPECT_TRUE(where.GuardIntact());
}

TEST_F(PcxLoad, OffsetPastTheEnd) {
    const Bytes earlier = PcxHeaderBytes(0, 0, 2, 1, 3);  // leaves a 3 x 2 window in PcxHead
    GetPcx(Write(earlier).c_str(), Guarded(6).data(), palette.data(), 0);
    const Bytes head_before = HeadBytes();
    const std::string file = Write(PcxFile(2, 2, Bytes(4, 1), RampPalette()));

    Guarded where(6);
    palette.assign(768, kFill);
    ASSERT_EQ(GetPcx(file.c_str(), where.data(), palette.data(), 100000), 1);
    EXPECT_EQ(HeadBytes(), head_before);
    EXPECT_EQ(where.used(), Bytes(6, 255));
    EXPECT_TRUE(where.GuardIntact());
    EXPECT_EQ(palette, OldPaletteDividedBy4());

    Guarded raw(64000);
    ASSERT_EQ(GetRaw(file.c_str(), raw.data(), 100000), 1);
    EXPECT_EQ(raw.used(), Bytes(64000, kFill));
}

// ------------------------------------------------------------ files that cannot be read

struct LoaderCase {
    const char *name;
    uint8_t (*load)(const char *file, uint8_t *where, uint8_t *palette);
};

void PrintTo(const LoaderCase &c, std::ostream *os) { *os << c.name; }

class Unopenable : public PcxLoad, public testing::WithParamInterface<LoaderCase> {};

TEST_P(Unopenable, GivesZeroAndChangesNothing) {
    const std::string earlier = Write(PcxFile(2, 1, {1, 2}, RampPalette()));
    ASSERT_EQ(GetPcx(earlier.c_str(), Guarded(2).data(), Guarded(768).data(), 0), 1);
    const Bytes head_before = HeadBytes();
    for (const std::string &file : {dir.path() + "/no such file", dir.path()}) {
        Guarded where(64000);
        EXPECT_EQ(GetParam().load(file.c_str(), where.data(), palette.data()), 0) << file;
        EXPECT_EQ(where.bytes, Bytes(64000 + kGuard, kFill)) << file;
        EXPECT_EQ(palette, Bytes(768, kFill)) << file;
        EXPECT_EQ(HeadBytes(), head_before) << file;
        EXPECT_EQ(Fp, nullptr) << file;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Loaders, Unopenable,
    testing::Values(LoaderCase{"GetPcx", [](const char *f, uint8_t *w, uint8_t *p) { return GetPcx(f, w, p, 0); }},
                    LoaderCase{"GetPcxSized",
                               [](const char *f, uint8_t *w, uint8_t *p) { return GetPcx(f, w, p, 0, 64000); }},
                    LoaderCase{"GetSpritePcx",
                               [](const char *f, uint8_t *w, uint8_t *p) { return GetSpritePcx(f, w, p, 0); }},
                    LoaderCase{"GetRaw", [](const char *f, uint8_t *w, uint8_t *) { return GetRaw(f, w, 0); }}),
    [](const testing::TestParamInfo<LoaderCase> &case_info) { return std::string(case_info.param.name); });

// ------------------------------------------------------------ files cut short

TEST_F(PcxLoad, FileEndingInsideTheHeaderKeepsTheRestOfTheOldHeader) {
    Bytes earlier = PcxHeaderBytes(0, 0, 9, 9, 10);
    for (size_t i = 70; i < 128; i++) earlier[i] = (uint8_t)i;  // a Filler to recognise
    GetPcx(Write(earlier).c_str(), Guarded(100).data(), palette.data(), 0);
    const Bytes head_before = HeadBytes();

    const Bytes header = PcxHeaderBytes(0, 0, 2, 1, 3);
    const Bytes cut(header.begin(), header.begin() + 20);
    Guarded where(6);
    palette.assign(768, kFill);
    ASSERT_EQ(GetPcx(Write(cut).c_str(), where.data(), palette.data(), 0), 1);
    EXPECT_EQ(HeadBytes(), Concat({cut, Bytes(head_before.begin() + 20, head_before.end())}));
    EXPECT_EQ(where.used(), Bytes(6, 255));  // the new 3 x 2 window, every pixel unreadable
    EXPECT_TRUE(where.GuardIntact());
    EXPECT_EQ(palette, OldPaletteDividedBy4());
}

struct CutCase {
    const char *name;
    Bytes stream;  // the file ends with it
    Bytes pixels;  // of a 4 x 2 picture
};

void PrintTo(const CutCase &c, std::ostream *os) { *os << c.name; }

class CutInsidePixels : public PcxLoad, public testing::WithParamInterface<CutCase> {};

TEST_P(CutInsidePixels, FillsWith255UpToTheLastPixelOnly) {
    const Bytes header = PcxHeaderBytes(0, 0, 3, 1, 4);
    Guarded where(8);
    ASSERT_EQ(GetPcx(Write(Concat({header, GetParam().stream})).c_str(), where.data(), palette.data(), 0), 1);
    EXPECT_EQ(where.used(), GetParam().pixels);
    EXPECT_TRUE(where.GuardIntact());
    EXPECT_EQ(palette, OldPaletteDividedBy4());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CutInsidePixels,
    testing::Values(CutCase{"AfterLiterals", {1, 2, 3}, {1, 2, 3, 255, 255, 255, 255, 255}},
                    CutCase{"AfterARunByte", {1, 0xC3}, {1, 255, 255, 255, 255, 255, 255, 255}},
                    CutCase{"RightAfterTheHeader", {}, Bytes(8, 255)}),
    [](const testing::TestParamInfo<CutCase> &case_info) { return std::string(case_info.param.name); });

TEST_F(PcxLoad, FileEndingInsideThePaletteKeepsTheRestOfTheOldPalette) {
    const Bytes file = PcxFile(2, 1, {5, 6}, RampPalette());
    const Bytes cut(file.begin(), file.end() - 668);  // 100 of the 768 palette bytes
    Guarded where(2);
    ASSERT_EQ(GetPcx(Write(cut).c_str(), where.data(), palette.data(), 0), 1);
    EXPECT_EQ(where.used(), (Bytes{5, 6}));
    const Bytes ramp = DividedBy4(RampPalette());
    EXPECT_EQ(palette, Concat({Bytes(ramp.begin(), ramp.begin() + 100), Bytes(668, kFill / 4)}));
}

// ------------------------------------------------------------ more pixels than the buffer

// 256 x 255 is 65280 pixels: more than a screen holds.
Bytes HostileFile(uint8_t value) {
    Bytes stream;
    for (int left = 65280; left > 0; left -= 63) stream.insert(stream.end(), {0xFF, value});
    return Concat({PcxHeaderBytes(0, 0, 255, 254, 256), stream, PcxPaletteBytes(RampPalette())});
}

TEST_F(PcxLoad, HostileWindowWritesNoMoreThanAScreen) {
    Guarded where(64000);
    ASSERT_EQ(GetPcx(Write(HostileFile(0x11)).c_str(), where.data(), palette.data(), 0), 1);
    EXPECT_EQ(where.used(), Bytes(64000, 0x11));
    EXPECT_TRUE(where.GuardIntact());
    EXPECT_EQ(palette, DividedBy4(RampPalette()));  // the pixels past the screen were still consumed
}

TEST_F(PcxLoad, HostileWindowWritesNoMoreThanTheGivenSize) {
    const std::string file = Write(HostileFile(0x22));
    for (size_t size : {0, 1, 324, 64000, 65280}) {
        Guarded where(size);
        palette.assign(768, kFill);
        ASSERT_EQ(GetPcx(file.c_str(), where.data(), palette.data(), 0, size), 1);
        EXPECT_EQ(where.used(), Bytes(size, 0x22)) << size;
        EXPECT_TRUE(where.GuardIntact()) << size;
        EXPECT_EQ(palette, DividedBy4(RampPalette())) << size;
    }
}

TEST_F(PcxLoad, HostileWindowCutShortStaysInsideTheBuffer) {
    const std::string file = Write(PcxHeaderBytes(0, 0, 255, 254, 256));
    Guarded screen(64000), small(1000);
    ASSERT_EQ(GetPcx(file.c_str(), screen.data(), palette.data(), 0), 1);
    ASSERT_EQ(GetPcx(file.c_str(), small.data(), palette.data(), 0, 1000), 1);
    EXPECT_EQ(screen.used(), Bytes(64000, 255));
    EXPECT_TRUE(screen.GuardIntact());
    EXPECT_EQ(small.used(), Bytes(1000, 255));
    EXPECT_TRUE(small.GuardIntact());
}

TEST_F(PcxLoad, SizedFormStopsWritingButReadsOn) {
    Bytes pixels(200);
    for (size_t i = 0; i < pixels.size(); i++) pixels[i] = (uint8_t)(i < 100 ? 0xD0 : i);
    const std::string file = Write(PcxFile(20, 10, pixels, RampPalette()));
    Guarded whole(200), part(50);
    ASSERT_EQ(GetPcx(file.c_str(), whole.data(), palette.data(), 0, 200), 1);
    EXPECT_EQ(whole.used(), pixels);
    palette.assign(768, kFill);
    ASSERT_EQ(GetPcx(file.c_str(), part.data(), palette.data(), 0, 50), 1);
    EXPECT_EQ(part.used(), Bytes(pixels.begin(), pixels.begin() + 50));
    EXPECT_TRUE(part.GuardIntact());
    EXPECT_EQ(palette, DividedBy4(RampPalette()));
}

// ------------------------------------------------------------ zero-length runs

// 0xC0 and its value byte: a run of no pixels.
Bytes ZeroRuns(size_t n) {
    Bytes b;
    for (size_t i = 0; i < n; i++) b.insert(b.end(), {0xC0, (uint8_t)i});
    return b;
}

// As many zero-length runs in a row as the largest picture has pixels still
// make a picture; one more, and the stream is taken to end there.
TEST_F(PcxLoad, MoreZeroLengthRunsInARowThanAPictureHasPixelsEndTheFile) {
    const Bytes header = PcxHeaderBytes(0, 0, 1, 0, 2);
    const Bytes most = Concat({header, ZeroRuns(65535), {1, 2}, PcxPaletteBytes(RampPalette())});
    Guarded where(2);
    ASSERT_EQ(GetPcx(Write(most).c_str(), where.data(), palette.data(), 0), 1);
    EXPECT_EQ(where.used(), (Bytes{1, 2}));
    EXPECT_EQ(palette, DividedBy4(RampPalette()));

    const Bytes too_many = Concat({header, ZeroRuns(65536), {1, 2}, PcxPaletteBytes(RampPalette())});
    Guarded cut(2);
    palette.assign(768, kFill);
    ASSERT_EQ(GetPcx(Write(too_many).c_str(), cut.data(), palette.data(), 0), 1);
    EXPECT_EQ(cut.used(), (Bytes{255, 255}));
    EXPECT_TRUE(cut.GuardIntact());
    EXPECT_EQ(palette, OldPaletteDividedBy4());
}

// A picture whose zero-length runs are broken up by pixels is no endless
// stream, however many there are.
TEST_F(PcxLoad, ZeroLengthRunsBetweenPixelsAreSkipped) {
    Bytes stream;
    for (int i = 0; i < 100; i++) stream = Concat({stream, ZeroRuns(1000), {(uint8_t)i}});
    Bytes pixels(100);
    for (int i = 0; i < 100; i++) pixels[(size_t)i] = (uint8_t)i;
    Guarded where(100);
    ASSERT_EQ(GetPcx(WriteStream(10, 10, stream).c_str(), where.data(), palette.data(), 0), 1);
    EXPECT_EQ(where.used(), pixels);
    EXPECT_EQ(palette, DividedBy4(RampPalette()));
}

// A header and then 0xC0 for ever, through a pipe. The writer gives up
// after kEnough bytes, so a loader that never ends makes this test fail,
// not hang; the loader must have closed the pipe long before.
TEST_F(PcxLoad, EndlessZeroLengthRunsThroughAPipeEnd) {
    constexpr size_t kEnough = 64u << 20;
    const std::string fifo = dir.path() + "/endless";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct sigaction ignore = {}, old = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);

    size_t written = 0;
    bool reader_closed = false;
    std::thread writer([&] {
        // Opened without waiting, tried until the loader has opened its end
        // (ten seconds at most), then written to with waits as usual.
        int fd = -1;
        for (int tries = 0; fd < 0 && tries < 10000; tries++) {
            fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) usleep(1000);
        }
        if (fd < 0) return;
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        const Bytes header = PcxHeaderBytes(0, 0, 319, 199, 320);
        bool ok = write(fd, header.data(), header.size()) == (ssize_t)header.size();
        const Bytes endless(65536, 0xC0);
        while (ok && written < kEnough) {
            const ssize_t n = write(fd, endless.data(), endless.size());
            if (n < 0) {
                reader_closed = errno == EPIPE;
                break;
            }
            written += (size_t)n;
        }
        close(fd);
    });

    Guarded where(64000);
    const uint8_t result = GetPcx(fifo.c_str(), where.data(), palette.data(), 0);
    writer.join();
    sigaction(SIGPIPE, &old, nullptr);

    EXPECT_EQ(result, 1);
    EXPECT_TRUE(reader_closed) << "the loader read " << written << " bytes without ending";
    EXPECT_LT(written, kEnough);
    EXPECT_EQ(where.used(), Bytes(64000, 255));
    EXPECT_TRUE(where.GuardIntact());
    EXPECT_EQ(palette, OldPaletteDividedBy4());
    EXPECT_EQ(PcxHead.xmax, 319);
}

// ------------------------------------------------------------ long pictures

// The format's rule, one code at a time: what every decoding loop gives.
// A byte past the end of the stream reads as 255.
Bytes DecodeOneAtATime(const Bytes &stream, size_t pixels) {
    Bytes out;
    size_t at = 0;
    auto next = [&] { return at < stream.size() ? stream[at++] : (uint8_t)255; };
    while (out.size() < pixels) {
        const uint8_t c = next();
        size_t count = 1;
        uint8_t value = c;
        if ((c & 0xC0) == 0xC0) {
            count = c & 0x3F;
            value = next();
        }
        out.insert(out.end(), std::min(count, pixels - out.size()), value);
    }
    return out;
}

// The kinds of code a stream is made of, by weight: literals, runs of one,
// runs of 2 to `longest`, zero-length runs, and (rarer, as a picture's
// flat patches among its short runs) runs of `longest` + 1 to
// `longer_longest`. `high_values` of the run values are 0xC0 and above, so
// runs and values make rows of such bytes of every length, which the fast
// loops must split exactly. The lengths a stretch of the file holds decide
// how a fast loop decodes it (runs of up to 8, of up to 16, a few longer
// ones among them or many, a zero-length run among them), and a run may
// straddle the stretches: the rare longer runs make stretches of one kind
// follow stretches of another.
struct CodeMix {
    const char *name;
    int literals, runs_of_one, long_runs, zero_runs;
    double high_values;
    int longest = 63;
    int longer_runs = 0, longer_longest = 63;
};

void PrintTo(const CodeMix &m, std::ostream *os) { *os << m.name; }

// Codes for `pixels` pixels, from a seed; the last run may reach past them
// and is cut there.
Bytes StreamOf(const CodeMix &m, size_t pixels, uint32_t seed) {
    Bytes out;
    size_t made = 0;
    uint32_t x = seed;
    auto rand = [&x](uint32_t n) {
        x = x * 1664525u + 1013904223u;
        return (x >> 8) % n;
    };
    auto value = [&] { return rand(1000) < m.high_values * 1000 ? (uint8_t)(0xC0 + rand(64)) : (uint8_t)rand(0xC0); };
    const int total = m.literals + m.runs_of_one + m.long_runs + m.zero_runs + m.longer_runs;
    while (made < pixels) {
        const int pick = (int)rand((uint32_t)total);
        if (pick < m.literals) {
            out.push_back((uint8_t)rand(0xC0));
            made++;
        } else if (pick < m.literals + m.runs_of_one) {
            out.insert(out.end(), {0xC1, value()});
            made++;
        } else if (pick < m.literals + m.runs_of_one + m.long_runs) {
            const uint8_t n = (uint8_t)(2 + rand((uint32_t)m.longest - 1));
            out.insert(out.end(), {(uint8_t)(0xC0 | n), value()});
            made += n;
        } else if (pick < m.literals + m.runs_of_one + m.long_runs + m.zero_runs) {
            out.insert(out.end(), {0xC0, value()});
        } else {
            const uint8_t n = (uint8_t)(m.longest + 1 + (int)rand((uint32_t)(m.longer_longest - m.longest)));
            out.insert(out.end(), {(uint8_t)(0xC0 | n), value()});
            made += n;
        }
    }
    return out;
}

class PcxLongStream : public PcxLoad, public testing::WithParamInterface<CodeMix> {};

// Whole screens of every mix of codes, through each of the decoding loops
// this processor has, and through GetPcx; each picture's file starts at
// several byte positions, so its codes fall differently across the
// loader's blocks. The palette after the pixels shows that each read
// exactly the bytes the pixels took.
TEST_P(PcxLongStream, EveryLoopDecodesAsOneCodeAtATime) {
    const CodeMix &mix = GetParam();
    std::vector<std::pair<const char *, bool (*)(vgalib_detail::FastCodes &)>> loops{
        {"plain", vgalib_detail::DecodeCodesPlain}};
#if VGALIB_X86_SIMD
    if (vgalib_detail::HasSsse3()) loops.push_back({"ssse3", vgalib_detail::DecodeCodesSsse3});
    if (vgalib_detail::HasAvx512Vbmi2()) loops.push_back({"avx512", vgalib_detail::DecodeCodesAvx512});
#endif
    const Bytes header = PcxHeaderBytes(0, 0, 319, 199, 320);
    for (uint32_t seed = 1; seed <= 4; seed++) {
        const Bytes stream = StreamOf(mix, 64000, seed);
        const Bytes expected = DecodeOneAtATime(stream, 64000);
        const size_t lead = (seed - 1) * 13;   // bytes before the picture
        const std::string file = Write(Concat({Bytes(lead, 7), header, stream, PcxPaletteBytes(RampPalette())}));
        for (const auto &[name, loop] : loops) {
            SCOPED_TRACE(std::string(name) + " loop, seed " + std::to_string(seed));
            FILE *f = fopen(file.c_str(), "rb");
            ASSERT_NE(f, nullptr);
            vgalib_detail::SeekTo(f, (uint32_t)lead);
            vgalib_detail::BlockReader r(f);
            uint8_t head[128];
            ASSERT_EQ(r.Read(head, sizeof head), sizeof head);
            Guarded where(64000);
            vgalib_detail::DecodePixels(r, {64000, 64000, 64000}, where.data(), where.size, loop);
            Bytes after(769);
            EXPECT_EQ(r.Read(after.data(), after.size()), after.size());
            fclose(f);
            EXPECT_EQ(where.used(), expected);
            EXPECT_TRUE(where.GuardIntact());
            EXPECT_EQ(after, PcxPaletteBytes(RampPalette()));
        }
        Guarded where(64000);
        palette.assign(768, kFill);
        ASSERT_EQ(GetPcx(file.c_str(), where.data(), palette.data(), (uint32_t)lead), 1);
        EXPECT_EQ(where.used(), expected) << "GetPcx, seed " << seed;
        EXPECT_EQ(palette, DividedBy4(RampPalette())) << "GetPcx, seed " << seed;
        // Cut by the size it is given, the same pixels as far as they go.
        Guarded part(40000);
        ASSERT_EQ(GetPcx(file.c_str(), part.data(), palette.data(), (uint32_t)lead, part.size), 1);
        EXPECT_EQ(part.used(), Bytes(expected.begin(), expected.begin() + 40000)) << "seed " << seed;
        EXPECT_TRUE(part.GuardIntact());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Mixes, PcxLongStream,
    testing::Values(CodeMix{"Literals", 1, 0, 0, 0, 0.0},
                    CodeMix{"RunsOfOneOfHighValues", 0, 1, 0, 0, 1.0},
                    CodeMix{"LiteralsAndRunsOfOne", 3, 1, 0, 0, 0.5},
                    CodeMix{"AsAPicture", 12, 4, 1, 0, 0.5},
                    CodeMix{"ZeroLengthRunsAmongTheRest", 4, 4, 1, 2, 0.7},
                    CodeMix{"LongRunsOfHighValues", 1, 1, 6, 1, 0.9},
                    CodeMix{"ShortRunsAsBandsAre", 2, 1, 6, 0, 0.5, 6},
                    CodeMix{"ShortRunsOfHighValuesAndLiterals", 3, 2, 4, 0, 0.9, 12},
                    CodeMix{"RunsUpTo16OfHighValues", 2, 1, 5, 0, 0.9, 16},
                    CodeMix{"RunsUpTo8BesideRunsUpTo16", 20, 6, 20, 0, 0.9, 8, 1, 16},
                    CodeMix{"RunsUpTo16BesideLongerOnes", 20, 6, 20, 0, 0.9, 16, 1, 63},
                    CodeMix{"RunsUpTo16BesideAFewLongerOnesInEachStretch", 6, 2, 10, 0, 0.9, 16, 2, 63},
                    CodeMix{"RunsUpTo8BesideZeroLengthOnes", 30, 6, 20, 1, 0.9, 8},
                    CodeMix{"RunsUpTo31", 1, 0, 4, 0, 0.5, 31}),
    [](const testing::TestParamInfo<CodeMix> &mix_info) { return std::string(mix_info.param.name); });

// Every pixel ends a row of zero-length runs, in whatever loop it is
// decoded: more of them in all than the limit is no endless stream.
TEST_F(PcxLoad, ZeroLengthRunsBetweenThePixelsOfAScreenAreSkipped) {
    Bytes stream, pixels(64000);
    for (size_t i = 0; i < pixels.size(); i++) {
        pixels[i] = (uint8_t)(i % 0xC0);
        if (i % 2 == 0) {
            const Bytes zero_runs = ZeroRuns(i < 300 ? 1000 : 1);
            stream.insert(stream.end(), zero_runs.begin(), zero_runs.end());
        }
        stream.push_back(pixels[i]);
    }
    Guarded where(64000);
    ASSERT_EQ(GetPcx(WriteStream(320, 200, stream).c_str(), where.data(), palette.data(), 0), 1);
    EXPECT_EQ(where.used(), pixels);
    EXPECT_EQ(palette, DividedBy4(RampPalette()));
}

// A picture that ends in the middle of its codes, past the first block:
// the fast loops stop where the file does, and the rest is 255.
TEST_F(PcxLoad, LongPictureCutShortFillsWith255FromWhereItEnds) {
    const Bytes stream = StreamOf({"AsAPicture", 12, 4, 1, 0, 0.5}, 64000, 9);
    const Bytes cut(stream.begin(), stream.begin() + 20001);
    Guarded where(64000);
    ASSERT_EQ(GetPcx(Write(Concat({PcxHeaderBytes(0, 0, 319, 199, 320), cut})).c_str(), where.data(),
                     palette.data(), 0),
              1);
    EXPECT_EQ(where.used(), DecodeOneAtATime(cut, 64000));
    EXPECT_TRUE(where.GuardIntact());
}

// ------------------------------------------------------------ 18 x 18 pictures

TEST_F(PcxLoad, SpriteIsAlways324PixelsAfterTheHeader) {
    Bytes pixels(324);
    for (size_t i = 0; i < pixels.size(); i++) pixels[i] = (uint8_t)(i % 18 < 9 ? 0xE1 : i);
    const Bytes standard = PcxFile(18, 18, pixels, RampPalette());
    Bytes claims_a_screen = standard;
    std::copy_n(PcxHeaderBytes(0, 0, 319, 199, 320).begin(), 128, claims_a_screen.begin());

    for (const Bytes &file : {standard, claims_a_screen}) {
        Guarded where(324);
        palette.assign(768, kFill);
        ASSERT_EQ(GetSpritePcx(Write(file).c_str(), where.data(), palette.data(), 0), 1);
        EXPECT_EQ(where.used(), pixels);
        EXPECT_TRUE(where.GuardIntact());
        EXPECT_EQ(palette, DividedBy4(RampPalette()));
        EXPECT_EQ(HeadBytes(), Bytes(file.begin(), file.begin() + 128));
    }
}

TEST_F(PcxLoad, SpriteCutShortFillsOnly324Pixels) {
    const std::string file = Write(Concat({PcxHeaderBytes(0, 0, 319, 199, 320), {4, 0xC2, 5}}));
    Guarded where(324);
    ASSERT_EQ(GetSpritePcx(file.c_str(), where.data(), palette.data(), 0), 1);
    EXPECT_EQ(where.used(), Concat({{4, 5, 5}, Bytes(321, 255)}));
    EXPECT_TRUE(where.GuardIntact());
}

}  // namespace
