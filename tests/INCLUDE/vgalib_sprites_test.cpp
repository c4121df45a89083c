// Cutting sprites out of screens and putting them back four ways, into
// guarded screens. Every put is compared with a plain per-pixel model over
// the whole screen, so a stray byte anywhere fails, and the guards catch
// bytes written outside the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "VGALIB.h"
#include "support/guarded_screen.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A w x h sprite of reproducible pixels; about one in `zero_every` is the
// transparent colour 0, the rest 1..255.
Bytes make_sprite(int w, int h, unsigned seed, int zero_every = 4) {
    std::mt19937 rng(seed);
    Bytes s{(uint8_t)w, (uint8_t)h};
    for (int i = 0; i < w * h; i++)
        s.push_back((int)(rng() % zero_every) == 0 ? 0 : (uint8_t)(1 + rng() % 255));
    return s;
}

uint8_t sprite_pixel(const Bytes &s, int i, int j) { return s[2 + j * s[0] + i]; }

// A busy background, so that a copy of the wrong byte or to the wrong place
// shows.
Bytes background() {
    Bytes b(64000);
    for (int i = 0; i < 64000; i++) b[i] = (uint8_t)(i * 31 + i / 320 * 7 + 3);
    return b;
}

// The reference for every put: sprite pixel (i, j) goes to (X+i, Y+j) when
// that lies on the screen, and colour 0 is skipped when `transparent`.
void model_put(Bytes &screen, int x, int y, const Bytes &sprite, bool transparent) {
    for (int j = 0; j < sprite[1]; j++)
        for (int i = 0; i < sprite[0]; i++) {
            const int sx = x + i, sy = y + j;
            const uint8_t p = sprite_pixel(sprite, i, j);
            if (sx < 0 || sx >= 320 || sy < 0 || sy >= 200 || (transparent && p == 0)) continue;
            screen[sy * 320 + sx] = p;
        }
}

// Index of the first byte where the screen and the model differ, or -1.
int first_difference(const GuardedScreen &s, const Bytes &model) {
    const auto d = std::mismatch(s.begin(), s.end(), model.begin());
    return d.first == s.end() ? -1 : (int)(d.first - s.begin());
}

// ---------------------------------------------------------------- GetSprite

TEST(GetSprite, CopiesTheRectangleRowByRowAfterItsSize) {
    GuardedScreen src;
    src.assign(background());
    Bytes s(8, 0xEE);
    GetSprite(10, 20, 3, 2, src.data(), s.data());
    const auto at = [&](int x, int y) { return src[y * 320 + x]; };
    EXPECT_EQ(s, (Bytes{3, 2, at(10, 20), at(11, 20), at(12, 20), at(10, 21), at(11, 21), at(12, 21)}));
}

TEST(GetSprite, EmptyOrNegativeSizesWriteOnlyTheSizeBytes) {
    GuardedScreen src;
    src.assign(background());
    struct Case {
        int w, h;
        uint8_t w_byte, h_byte;
    };
    for (Case c : {Case{0, 5, 0, 5}, Case{5, 0, 5, 0}, Case{0, 0, 0, 0}, Case{-3, 4, 0xFD, 4},
                   Case{4, -1, 4, 0xFF}}) {
        Bytes s(40, 0xEE);
        GetSprite(1, 1, (int16_t)c.w, (int16_t)c.h, src.data(), s.data());
        Bytes expected(40, 0xEE);
        expected[0] = c.w_byte;
        expected[1] = c.h_byte;
        EXPECT_EQ(s, expected) << c.w << "x" << c.h;
    }
}

TEST(GetSprite, LargestSpriteFlushWithTheBottomRightCorner) {
    GuardedScreen src;
    src.assign(background());
    Bytes s(2 + 255 * 200);
    GetSprite(65, 0, 255, 200, src.data(), s.data());
    ASSERT_EQ(s[0], 255);
    ASSERT_EQ(s[1], 200);
    for (int j = 0; j < 200; j++)
        for (int i = 0; i < 255; i++) ASSERT_EQ(sprite_pixel(s, i, j), src[j * 320 + 65 + i]) << i << "," << j;
}

// ---------------------------------------------------------------- the unclipped puts

struct Placement {
    int w, h, x, y;
};

// Sizes from one pixel to the largest that fits, at the corners and edges.
const Placement kOnScreen[] = {
    {1, 1, 0, 0},     {1, 1, 319, 199},  {3, 2, 0, 0},     {16, 16, 100, 50}, {16, 16, 304, 184},
    {64, 64, 0, 136}, {64, 64, 256, 0},  {5, 7, 315, 193}, {255, 1, 65, 199}, {1, 200, 319, 0},
    {255, 200, 65, 0}, {255, 200, 0, 0}, {6, 9, 41, 17},   {7, 3, 313, 0},    {13, 11, 0, 189},
};

std::string describe(const Placement &p) {
    return std::to_string(p.w) + "x" + std::to_string(p.h) + " at " + std::to_string(p.x) + "," +
           std::to_string(p.y);
}

TEST(PutSprite, CopiesEveryPixelIncludingColourZero) {
    for (const Placement &p : kOnScreen) {
        const Bytes sprite = make_sprite(p.w, p.h, (unsigned)(p.w * 1000 + p.h));
        GuardedScreen s;
        s.assign(background());
        PutSprite((int16_t)p.x, (int16_t)p.y, sprite.data(), s.data());
        Bytes model = background();
        model_put(model, p.x, p.y, sprite, false);
        EXPECT_EQ(first_difference(s, model), -1) << describe(p);
        EXPECT_TRUE(s.guards_intact()) << describe(p);
    }
}

TEST(PutSprite, GetSpriteOfThePutRectangleGivesTheSpriteBack) {
    for (const Placement &p : kOnScreen) {
        const Bytes sprite = make_sprite(p.w, p.h, (unsigned)(p.x * 7 + p.y));
        GuardedScreen s;
        PutSprite((int16_t)p.x, (int16_t)p.y, sprite.data(), s.data());
        Bytes back(sprite.size(), 0xEE);
        GetSprite((int16_t)p.x, (int16_t)p.y, (int16_t)p.w, (int16_t)p.h, s.data(), back.data());
        EXPECT_EQ(back, sprite) << describe(p);
        EXPECT_TRUE(s.guards_intact()) << describe(p);
    }
}

TEST(PutSprite, SmallRoundTripAtTheOrigin) {
    GuardedScreen src;
    src.assign(background());
    Bytes cut(8);
    GetSprite(10, 20, 3, 2, src.data(), cut.data());
    GuardedScreen s;
    PutSprite(0, 0, cut.data(), s.data());
    Bytes back(8);
    GetSprite(0, 0, 3, 2, s.data(), back.data());
    EXPECT_EQ(back, cut);
}

TEST(PutSpriteMul4, SameAsPutSpriteForWidthsThatAreMultiplesOfFour) {
    for (const Placement &p : {Placement{4, 1, 0, 0}, Placement{16, 16, 100, 50}, Placement{8, 200, 312, 0},
                               Placement{64, 64, 256, 136}, Placement{252, 200, 68, 0}}) {
        const Bytes sprite = make_sprite(p.w, p.h, (unsigned)p.w);
        GuardedScreen plain, mul4;
        plain.assign(background());
        mul4.assign(background());
        PutSprite((int16_t)p.x, (int16_t)p.y, sprite.data(), plain.data());
        PutSpriteMul4((int16_t)p.x, (int16_t)p.y, sprite.data(), mul4.data());
        EXPECT_EQ(first_difference(mul4, plain.bytes()), -1) << describe(p);
        EXPECT_TRUE(mul4.guards_intact()) << describe(p);
    }
}

// Each destination row takes the next 4*(w div 4) bytes of the pixel area,
// so the bytes a row leaves out are taken up by the rows below it.
TEST(PutSpriteMul4, OtherWidthsDropTheLowTwoBitsAndReadThePixelsStraightOn) {
    for (const Placement &p : {Placement{5, 3, 0, 0}, Placement{6, 4, 314, 196}, Placement{7, 5, 50, 60},
                               Placement{13, 10, 307, 0}, Placement{255, 200, 65, 0}}) {
        const Bytes sprite = make_sprite(p.w, p.h, (unsigned)p.w);
        GuardedScreen s;
        s.assign(background());
        PutSpriteMul4((int16_t)p.x, (int16_t)p.y, sprite.data(), s.data());
        Bytes model = background();
        const int run = p.w / 4 * 4;
        for (int j = 0; j < p.h; j++)
            for (int i = 0; i < run; i++) model[(p.y + j) * 320 + p.x + i] = sprite[2 + j * run + i];
        EXPECT_EQ(first_difference(s, model), -1) << describe(p);
        EXPECT_TRUE(s.guards_intact()) << describe(p);
    }
}

TEST(PutSpriteMul4, NarrowerThanFourDrawsNothing) {
    for (int w = 1; w <= 3; w++) {
        const Bytes sprite = make_sprite(w, 200, (unsigned)w, 1000);
        GuardedScreen s;
        s.assign(background());
        PutSpriteMul4((int16_t)(320 - w), 0, sprite.data(), s.data());
        EXPECT_EQ(first_difference(s, background()), -1) << w;
        EXPECT_TRUE(s.guards_intact()) << w;
    }
}

TEST(PutSpriteMask, LeavesTheScreenWhereTheSpriteHasColourZero) {
    for (const Placement &p : kOnScreen) {
        const Bytes sprite = make_sprite(p.w, p.h, (unsigned)(p.w + p.h * 3), 3);
        GuardedScreen s;
        s.assign(background());
        PutSpriteMask((int16_t)p.x, (int16_t)p.y, sprite.data(), s.data());
        Bytes model = background();
        model_put(model, p.x, p.y, sprite, true);
        EXPECT_EQ(first_difference(s, model), -1) << describe(p);
        EXPECT_TRUE(s.guards_intact()) << describe(p);
    }
}

TEST(PutSpriteMask, AllZeroSpriteLeavesTheScreenUnchanged) {
    Bytes sprite(2 + 255 * 200, 0);
    sprite[0] = 255;
    sprite[1] = 200;
    GuardedScreen s;
    s.assign(background());
    PutSpriteMask(65, 0, sprite.data(), s.data());
    EXPECT_EQ(PutSpriteClipMask(0, 0, sprite.data(), s.data()), 0);
    EXPECT_EQ(first_difference(s, background()), -1);
}

// The masked put has a plain path, an SSE2 path and an AVX2 path; whichever
// the processor gets, the screen must be the model's. Each path is run on
// its own over widths that end inside and on every piece size it uses, at
// each alignment, whole rows and clipped ones (fewer columns than the
// sprite's row), with sprites that are mostly opaque and mostly clear.
struct MaskPath {
    const char *name;
    void (*put)(uint8_t *, size_t, const uint8_t *, size_t, int, int);
};

std::vector<MaskPath> mask_paths() {
    std::vector<MaskPath> paths{{"plain", vgalib_detail::MaskRectPlain}};
#if VGALIB_X86_SIMD
    paths.push_back({"sse2", vgalib_detail::MaskRectSse2});
    if (vgalib_detail::HasAvx2()) paths.push_back({"avx2", vgalib_detail::MaskRectAvx2});
#endif
    return paths;
}

TEST(MaskedPaths, EveryPathGivesTheModelsScreen) {
    std::vector<int> widths;
    for (int w = 0; w <= 100; w++) widths.push_back(w);
    for (int w : {127, 128, 129, 159, 160, 161, 191, 192, 200, 223, 224, 254, 255}) widths.push_back(w);
    const Bytes bg = background();
    GuardedScreen s;
    for (const MaskPath &path : mask_paths())
        for (int w : widths)
            for (int zero_every : {2, 7})
                for (int x : {0, 1, 3, 7}) {
                    const Bytes sprite = make_sprite(w, 3, (unsigned)(w * 8 + zero_every + x), zero_every);
                    for (int columns : {w, w - 1, w / 2}) {
                        if (columns < 0 || x + columns > 320) continue;
                        const int skip = w - columns;   // columns clipped off the left of each row
                        s.assign(bg);
                        path.put(s.data(), (size_t)(50 * 320 + x), sprite.data() + 2 + skip, (size_t)w, columns, 3);
                        Bytes model = bg;
                        for (int j = 0; j < 3; j++)
                            for (int i = 0; i < columns; i++) {
                                const uint8_t p = sprite_pixel(sprite, skip + i, j);
                                if (p != 0) model[(50 + j) * 320 + x + i] = p;
                            }
                        ASSERT_EQ(first_difference(s, model), -1)
                            << path.name << ": " << columns << " of " << w << " columns at x " << x;
                        ASSERT_TRUE(s.guards_intact()) << path.name;
                    }
                }
}

// Every pixel value beside a transparent one, and every one beside every
// other in a row of its own, on each path: a path that tests several pixels
// at once must not judge a pixel by its neighbours' bits (0x80 and 0x01
// beside 0, 0xFF beside 0x00).
TEST(MaskedPaths, EveryValueBesideATransparentPixel) {
    const int w = 64, h = 9;
    Bytes sprite{(uint8_t)w, (uint8_t)h};
    for (int j = 0; j < 8; j++)
        for (int i = 0; i < w; i++) sprite.push_back(i % 2 == 0 ? 0 : (uint8_t)(j * 32 + i / 2));
    for (int i = 0; i < w; i++) sprite.push_back((uint8_t)(i % 4 == 0 ? 0 : i % 4 == 1 ? 0x80 : i % 4 == 2 ? 0x01 : 0xFF));
    const Bytes bg = background();
    GuardedScreen s;
    for (const MaskPath &path : mask_paths()) {
        s.assign(bg);
        path.put(s.data(), 20 * 320 + 5, sprite.data() + 2, (size_t)w, w, h);
        Bytes model = bg;
        model_put(model, 5, 20, sprite, true);
        EXPECT_EQ(first_difference(s, model), -1) << path.name;
        EXPECT_TRUE(s.guards_intact()) << path.name;
    }
}

TEST(MaskedPaths, TheProcessorsPathIsTheOneThePutsUse) {
    const Bytes sprite = make_sprite(77, 9, 5, 3);
    GuardedScreen via_put, via_path;
    via_put.assign(background());
    via_path.assign(background());
    PutSpriteMask(11, 13, sprite.data(), via_put.data());
    mask_paths().back().put(via_path.data(), 13 * 320 + 11, sprite.data() + 2, 77, 77, 9);
    EXPECT_EQ(first_difference(via_put, via_path.bytes()), -1) << mask_paths().back().name;
}

// Every width the row copies treat differently (below 4, 4..7, 8..15, whole
// and ragged 16-byte pieces, more than one 64-byte group), put and cut back.
TEST(RowCopies, EveryWidthPutsAndCutsBackExactly) {
    const Bytes bg = background();
    GuardedScreen s;
    for (int w = 0; w <= 255; w++) {
        const int x = w % 5, y = 7;
        if (x + w > 320) continue;
        const Bytes sprite = make_sprite(w, 4, (unsigned)w, 1000);
        s.assign(bg);
        PutSprite((int16_t)x, (int16_t)y, sprite.data(), s.data());
        Bytes model = bg;
        model_put(model, x, y, sprite, false);
        ASSERT_EQ(first_difference(s, model), -1) << w;
        Bytes back(sprite.size() + 16, 0xEE);
        GetSprite((int16_t)x, (int16_t)y, (int16_t)w, 4, s.data(), back.data());
        ASSERT_EQ(Bytes(back.begin(), back.begin() + (long)sprite.size()), sprite) << w;
        ASSERT_EQ(Bytes(back.begin() + (long)sprite.size(), back.end()), Bytes(16, 0xEE)) << w;
        ASSERT_TRUE(s.guards_intact()) << w;
    }
}

using PutFn = void (*)(int16_t, int16_t, const uint8_t *, uint8_t *);

TEST(AllPuts, ZeroWidthOrHeightDrawsNothing) {
    const PutFn puts[] = {PutSprite, PutSpriteMul4, PutSpriteMask,
                          [](int16_t x, int16_t y, const uint8_t *sp, uint8_t *w) { PutSpriteClipMask(x, y, sp, w); }};
    for (auto [w, h] : std::vector<std::pair<int, int>>{{0, 0}, {0, 10}, {10, 0}, {0, 200}, {255, 0}, {4, 0}}) {
        Bytes sprite = make_sprite(w, h, 1);
        sprite.resize(2 + 255 * 200, 9);   // pixels beyond the size must not be read as the sprite's
        for (size_t k = 0; k < 4; k++) {
            GuardedScreen s;
            s.assign(background());
            puts[k](0, 0, sprite.data(), s.data());
            EXPECT_EQ(first_difference(s, background()), -1) << w << "x" << h << " put " << k;
            EXPECT_TRUE(s.guards_intact());
        }
    }
}

// ---------------------------------------------------------------- PutSpriteClipMask

// A 10x10 sprite whose pixel (i, j) is 1 + i + 10*j, so each drawn pixel
// tells where in the sprite it came from.
Bytes numbered_10x10() {
    Bytes s{10, 10};
    for (int j = 0; j < 10; j++)
        for (int i = 0; i < 10; i++) s.push_back((uint8_t)(1 + i + 10 * j));
    return s;
}

TEST(PutSpriteClipMask, JustOffEachEdgeDrawsNothing) {
    const Bytes sprite = numbered_10x10();
    for (auto [x, y] : std::vector<std::pair<int, int>>{{-10, 0}, {0, -10}, {320, 0}, {0, 200}}) {
        GuardedScreen s;
        EXPECT_EQ(PutSpriteClipMask((int16_t)x, (int16_t)y, sprite.data(), s.data()), 0);
        EXPECT_EQ(first_difference(s, Bytes(64000, 0)), -1) << x << "," << y;
        EXPECT_TRUE(s.guards_intact());
    }
}

TEST(PutSpriteClipMask, CornersShowTheMatchingPartOfTheSprite) {
    const Bytes sprite = numbered_10x10();
    GuardedScreen s;
    EXPECT_EQ(PutSpriteClipMask(-5, -5, sprite.data(), s.data()), 0);
    EXPECT_EQ(PutSpriteClipMask(315, 195, sprite.data(), s.data()), 0);
    for (int j = 0; j < 5; j++)
        for (int i = 0; i < 5; i++) {
            EXPECT_EQ(GetPixel((int16_t)i, (int16_t)j, s.data()), sprite_pixel(sprite, 5 + i, 5 + j));
            EXPECT_EQ(GetPixel((int16_t)(315 + i), (int16_t)(195 + j), s.data()), sprite_pixel(sprite, i, j));
        }
    EXPECT_EQ(GetPixel(5, 0, s.data()), 0);
    EXPECT_EQ(GetPixel(0, 5, s.data()), 0);
    EXPECT_EQ(GetPixel(314, 199, s.data()), 0);
    EXPECT_EQ(GetPixel(319, 194, s.data()), 0);
    EXPECT_TRUE(s.guards_intact());
}

TEST(PutSpriteClipMask, ScreenPixelIsTheSpritePixelAtTheSameOffset) {
    const Bytes sprite = numbered_10x10();
    GuardedScreen s;
    PutSpriteClipMask(-3, -4, sprite.data(), s.data());
    EXPECT_EQ(GetPixel(0, 0, s.data()), sprite_pixel(sprite, 3, 4));
    EXPECT_EQ(GetPixel(6, 5, s.data()), sprite_pixel(sprite, 9, 9));
    EXPECT_EQ(GetPixel(7, 0, s.data()), 0);
    EXPECT_EQ(GetPixel(0, 6, s.data()), 0);
}

// Positions along one axis for a sprite of `size` on a screen `extent`
// pixels long: the far ends of the accepted range, far off, just off, just
// on, flush with each edge and poking out past the other.
std::vector<int> positions(int size, int extent) {
    std::vector<int> p{-32767, -32767 + 1, -20000, -1000, -size - 1, -size, -size + 1, -size / 2, -1, 0, 1,
                       extent / 2, extent - size - 1, extent - size, extent - size + 1, extent - 2, extent - 1,
                       extent, extent + 1, 1000, 20000, 32767 - size - 1, 32767 - size};
    p.erase(std::remove_if(p.begin(), p.end(), [size](int v) { return v < -32767 || v > 32767 - size; }),
            p.end());
    std::sort(p.begin(), p.end());
    p.erase(std::unique(p.begin(), p.end()), p.end());
    return p;
}

TEST(PutSpriteClipMask, MatchesTheModelAtEveryEdgeCornerAndExtreme) {
    const int sizes[] = {0, 1, 2, 9, 64, 199, 200, 201, 255};
    const Bytes bg = background();
    GuardedScreen s;
    int draws = 0;
    for (int w : sizes)
        for (int h : sizes) {
            const Bytes sprite = make_sprite(w, h, (unsigned)(w * 256 + h), 3);
            for (int x : positions(w, 320))
                for (int y : positions(h, 200)) {
                    s.assign(bg);
                    Bytes model = bg;
                    model_put(model, x, y, sprite, true);
                    ASSERT_EQ(PutSpriteClipMask((int16_t)x, (int16_t)y, sprite.data(), s.data()), 0);
                    ASSERT_EQ(first_difference(s, model), -1)
                        << describe(Placement{w, h, x, y}) << " (first differing byte)";
                    ASSERT_TRUE(s.guards_intact()) << describe(Placement{w, h, x, y});
                    draws++;
                }
        }
    EXPECT_GT(draws, 20000);
}

// Every position at which a small sprite overlaps the screen's edge rows and
// columns, and one step beyond, at single-pixel resolution.
TEST(PutSpriteClipMask, MatchesTheModelAllAroundTheBorder) {
    const Bytes sprite = make_sprite(7, 5, 77, 3);
    const Bytes bg = background();
    GuardedScreen s;
    for (int y = -6; y <= 201; y++)
        for (int x = -8; x <= 321; x++) {
            if (x > 0 && x < 313 && y > 0 && y < 195) continue;   // wholly inside
            s.assign(bg);
            Bytes model = bg;
            model_put(model, x, y, sprite, true);
            ASSERT_EQ(PutSpriteClipMask((int16_t)x, (int16_t)y, sprite.data(), s.data()), 0);
            ASSERT_EQ(first_difference(s, model), -1) << x << "," << y;
            ASSERT_TRUE(s.guards_intact()) << x << "," << y;
        }
}

}  // namespace
