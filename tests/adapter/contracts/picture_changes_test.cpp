// The one change detector: what differs between two pictures, row by row,
// and how the changes of pictures a consumer never saw add up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "device/dac.h"
#include "contracts/latest_frame.h"
#include "core/monitor.h"

namespace {

using namespace vga;

struct Scene {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(kMode13Pixels, 0);
    uint8_t dac[256][3] = {};
    uint8_t border = 0;
    Scene() { std::memcpy(dac, kDefaultPalette, sizeof dac); }
    Picture picture() const { return Picture{pixels.data(), dac, border}; }
};

// Rows [first, last] changed in columns [x0, x1), and no other row.
void expect_only(const PictureChanges &c, int first, int last, int x0, int x1) {
    EXPECT_EQ(c.first_row(), first);
    EXPECT_EQ(c.last_row(), last);
    for (int y = 0; y < kMode13Height; y++) {
        const RowChange r = c.row(y);
        if (y < first || y > last) {
            EXPECT_FALSE(r.changed()) << "row " << y;
        } else {
            EXPECT_EQ(r.x0, x0) << "row " << y;
            EXPECT_EQ(r.x1, x1) << "row " << y;
        }
    }
}

// Marks in any order, the band growing up and down past rows never marked,
// merges and copies: every row reads as changed exactly where it was marked.
TEST(PictureChangesBand, EveryRowReadsAsMarkedWhateverTheOrder) {
    PictureChanges c(640, 480);
    EXPECT_FALSE(c.row(0).changed());
    c.mark(300, 10, 20);
    c.mark(100, 5, 6);     // the band grows up past rows 101-299
    c.mark(450, 0, 640);   // and down past 301-449
    c.mark(300, 15, 40);   // a row marked again widens
    c.mark(200, 7, 7);     // an empty span marks nothing
    PictureChanges later(640, 480);
    later.mark(479, 1, 2);
    c.merge(later);
    const PictureChanges copy = c;
    for (const PictureChanges *p : {static_cast<const PictureChanges *>(&c), &copy}) {
        EXPECT_EQ(p->first_row(), 100);
        EXPECT_EQ(p->last_row(), 479);
        for (int y = 0; y < 480; y++) {
            const RowChange r = p->row(y);
            const RowChange want = y == 100 ? RowChange{5, 6}
                                 : y == 300 ? RowChange{10, 40}
                                 : y == 450 ? RowChange{0, 640}
                                 : y == 479 ? RowChange{1, 2}
                                            : RowChange{};
            EXPECT_EQ(r.x0, want.x0) << y;
            EXPECT_EQ(r.x1, want.x1) << y;
        }
    }
}

TEST(FindChanges, RowsAndColumnsThatDifferAndNothingElse) {
    Scene a, b;
    EXPECT_FALSE(find_changes(a.picture(), b.picture()).any());

    b.pixels[7 * kMode13Width + 0] = 1;   // the first column...
    expect_only(find_changes(a.picture(), b.picture()), 7, 7, 0, 1);
    b.pixels[7 * kMode13Width + 319] = 1;   // ...and the last: the whole span between
    expect_only(find_changes(a.picture(), b.picture()), 7, 7, 0, 320);

    Scene c, d;
    for (int y = 120; y <= 122; y++) std::memset(&d.pixels[y * kMode13Width + 4], 14, 313);
    expect_only(find_changes(c.picture(), d.picture()), 120, 122, 4, 317);
    d.pixels[199 * kMode13Width + 100] = 2;
    const PictureChanges two = find_changes(c.picture(), d.picture());
    EXPECT_EQ(two.last_row(), 199);
    EXPECT_FALSE(two.row(150).changed());   // the band is not all changed rows
    EXPECT_EQ(two.row(199).x0, 100);
    EXPECT_EQ(two.row(199).x1, 101);
}

TEST(FindChanges, ANewPaletteChangesEveryRowAndABorderNone) {
    Scene a, b;
    b.dac[255][2] = 1;   // an entry no pixel uses still changes what every row may show
    expect_only(find_changes(a.picture(), b.picture()), 0, kMode13Height - 1, 0, kMode13Width);

    Scene c, d;
    d.border = 4;
    EXPECT_FALSE(find_changes(c.picture(), d.picture()).any());
    EXPECT_TRUE(border_changed(c.picture(), d.picture()));
    EXPECT_FALSE(border_changed(c.picture(), c.picture()));
}

// Racing the beam: rows with a palette and border of their own.
TEST(FindChanges, RowsWithPalettesOfTheirOwnChangeAloneAndAreKeptWhole) {
    Scene a;
    uint8_t grey[256][3];
    std::memset(grey, 21, sizeof grey);
    RowPalettes rows{};
    for (int y = 0; y < kMode13Height; y++) {
        rows.palette[y] = y >= 100 && y < 110 ? grey : a.dac;
        rows.border[y] = y == 150 ? 9 : 0;
    }
    Picture split = a.picture();
    split.rows = &rows;
    EXPECT_EQ(split.palette(105), grey);
    EXPECT_EQ(split.palette(99), a.dac);
    EXPECT_EQ(split.border_of(150), 9);

    expect_only(find_changes(a.picture(), split), 100, 109, 0, kMode13Width);
    EXPECT_TRUE(border_changed(a.picture(), split));

    // A copy keeps its own palettes, one per distinct palette.
    FrameCopy copy;
    copy.assign(split);
    std::memset(grey, 42, sizeof grey);
    rows.palette[5] = grey;
    const Picture kept = copy.picture();
    EXPECT_EQ(kept.palette(105)[7][0], 21);
    EXPECT_EQ(kept.palette(104), kept.palette(105));
    EXPECT_EQ(kept.palette(5)[7][0], kDefaultPalette[7][0]);
    EXPECT_EQ(kept.border_of(150), 9);
    EXPECT_EQ(find_changes(kept, kept).any(), false);
}

// A consumer on a thread of its own may miss pictures: what it takes says
// what changed since the picture it took before, the missed ones included.
TEST(LatestFrameChanges, APictureDroppedLeavesItsChangesToTheOneAfter) {
    LatestFrame slot;
    Scene s;
    std::unique_ptr<FrameCopy> got;
    PictureChanges first;
    first.mark(10, 5, 6);
    Picture p = s.picture();
    p.changes = &first;
    slot.put(p);
    ASSERT_TRUE(slot.take(got));
    expect_only(got->changes, 10, 10, 5, 6);

    PictureChanges second, third;
    second.mark(20, 0, 3);
    third.mark(20, 100, 101);
    third.mark(30, 7, 8);
    p.changes = &second;
    EXPECT_TRUE(slot.put(p));
    p.changes = &third;
    EXPECT_FALSE(slot.put(p));   // the second is dropped
    ASSERT_TRUE(slot.take(got));
    EXPECT_EQ(got->changes.first_row(), 20);
    EXPECT_EQ(got->changes.last_row(), 30);
    EXPECT_EQ(got->changes.row(20).x0, 0);
    EXPECT_EQ(got->changes.row(20).x1, 101);
    EXPECT_EQ(got->changes.row(30).x0, 7);
    EXPECT_FALSE(got->changes.row(10).changed());   // taken before: not again
    EXPECT_FALSE(got->changes.row(25).changed());

    p.changes = nullptr;   // not known: every row
    slot.put(p);
    ASSERT_TRUE(slot.take(got));
    expect_only(got->changes, 0, kMode13Height - 1, 0, kMode13Width);
}

// What the monitor hands each consumer.
class ChangesSeen final : public Display {
public:
    void show(const Picture &p) override {
        ASSERT_NE(p.changes, nullptr);
        seen.push_back({p.changes->first_row(), p.changes->last_row()});
    }
    std::vector<std::pair<int, int>> seen;
};

TEST(MonitorChanges, EachPictureComesWithTheRowsChangedSinceTheLastHandedOver) {
    ChangesSeen display;
    Monitor m(&display, nullptr);
    Scene s;
    m.refresh(s.picture(), 1);
    m.refresh(s.picture(), 2);                // the same: nothing handed over
    s.pixels[50 * kMode13Width + 3] = 9;
    m.refresh(s.picture(), 3);
    s.border = 2;
    m.refresh(s.picture(), 4);                // the border alone: handed over, no row changed
    m.forget();
    m.refresh(s.picture(), 5);                // a mode entered: handed over all the same
    s.pixels[60 * kMode13Width] = 9;
    s.pixels[61 * kMode13Width] = 9;
    m.refresh(s.picture(), 6);
    const std::vector<std::pair<int, int>> expected = {{0, 199}, {50, 50}, {200, -1}, {200, -1}, {60, 61}};
    EXPECT_EQ(display.seen, expected);
    EXPECT_EQ(m.frames_presented(), 5u);
}

// What the monitor hands over is the picture it was given, pixel for pixel,
// whatever changed since the last one: a few pixels, runs across rows, a
// palette (every row), nothing, a picture after a mode was entered.
class PixelsSeen final : public Display {
public:
    void show(const Picture &p) override {
        last.assign(p.pixels, p.pixels + kMode13Pixels);
        shown++;
    }
    std::vector<uint8_t> last;
    int shown = 0;
};

TEST(MonitorChanges, EveryPictureHandedOverIsThePictureScanned) {
    PixelsSeen display;
    Monitor m(&display, nullptr);
    Scene s;
    uint32_t seed = 12345;
    const auto next = [&] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
    for (int step = 0; step < 300; step++) {
        const uint32_t kind = next() % 6;
        if (kind == 0) {
            s.dac[next() % 256][next() % 3] ^= 1;   // a new palette
        } else if (kind == 1) {
            m.forget();                              // nothing changed, handed over all the same
        } else if (kind == 2) {
            // nothing changed: nothing handed over
        } else {
            for (uint32_t n = next() % 40 + 1; n > 0; n--) {
                const size_t at = next() % kMode13Pixels, len = next() % 700;
                for (size_t i = at; i < std::min<size_t>(kMode13Pixels, at + len); i++) s.pixels[i] = (uint8_t)next();
            }
        }
        const int before = display.shown;
        m.refresh(s.picture(), (uint64_t)step);
        if (display.shown == before) continue;
        ASSERT_EQ(display.last, s.pixels) << "step " << step;
    }
    EXPECT_GT(display.shown, 200);
}

}  // namespace
