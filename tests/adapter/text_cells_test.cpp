// A text screen as the terminal's own characters, played back on a model
// terminal: the code page's pictures, the attributes' colours at each
// depth, blinking, the cursor, and only what changed written again.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "host/terminal/cp437.h"
#include "host/terminal/text_cells.h"
#include "support/term_cells.h"

namespace {

using namespace vga;

// The 16 text colours of the BIOS's palette, in attribute order.
constexpr uint8_t kTextColours[16][3] = {
    {0, 0, 0},      {0, 0, 170},    {0, 170, 0},    {0, 170, 170},  {170, 0, 0},    {170, 0, 170},
    {170, 85, 0},   {170, 170, 170}, {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
    {255, 85, 85},  {255, 85, 255}, {255, 255, 85}, {255, 255, 255},
};

Rgb colour(int n) { return Rgb{kTextColours[n][0], kTextColours[n][1], kTextColours[n][2]}; }

std::unique_ptr<TextScreen> blank_screen(int columns = 80, int rows = 25) {
    auto s = std::make_unique<TextScreen>();
    s->columns = columns;
    s->rows = rows;
    std::memcpy(s->colours, kTextColours, sizeof kTextColours);
    return s;
}

void write(TextScreen &s, int row, int column, const char *text, uint8_t attribute) {
    for (; *text; text++) s.cell(row, column++) = TextCell{(uint8_t)*text, attribute};
}

// A framed window of a text editor: double lines, a title, accented
// letters, a shade, every attribute nibble somewhere.
std::unique_ptr<TextScreen> editor_screen() {
    auto s = blank_screen();
    for (int r = 0; r < 25; r++)
        for (int c = 0; c < 80; c++) s->cell(r, c) = TextCell{0xB0, (uint8_t)((r % 8) << 4 | (c % 16))};
    s->cell(2, 10) = {0xC9, 0x1F};
    s->cell(2, 60) = {0xBB, 0x1F};
    s->cell(12, 10) = {0xC8, 0x1F};
    s->cell(12, 60) = {0xBC, 0x1F};
    for (int c = 11; c < 60; c++) s->cell(2, c) = s->cell(12, c) = {0xCD, 0x1F};
    for (int r = 3; r < 12; r++) {
        s->cell(r, 10) = s->cell(r, 60) = {0xBA, 0x1F};
        for (int c = 11; c < 60; c++) s->cell(r, c) = {' ', 0x1E};
    }
    write(*s, 4, 12, "Caf\x82 cr\x8A" "me \x81" "ber Stra\xE1" "e", 0x1E);
    s->cell(5, 12) = {0x01, 0x4E};
    s->cell(5, 13) = {0x7F, 0x4E};
    s->cell(5, 14) = {0x00, 0x4E};
    return s;
}

struct Painted {
    TermScreen screen{80, 25};
    TextView view;
    std::string out;
};

void paint(Painted &p, const TextScreen &s, ColourMapper &colours, const TextView *before = nullptr,
           bool shapes = true) {
    TextView next;
    look_at_text(s, p.screen.cols(), p.screen.rows(), colours, next);
    p.out.clear();
    encode_text(before, next, shapes, p.out, colours.dark_backgrounds());
    p.screen.feed(p.out);
    p.view = next;
}

TEST(Cp437, BoxDrawingAccentedLettersAndTheControlRangesPictures) {
    const struct {
        uint8_t character;
        char32_t code_point;
    } cases[] = {
        {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xBB, U'\u2557'}, {0xB3, U'\u2502'}, {0xC5, U'\u253C'},
        {0xDA, U'\u250C'}, {0xD9, U'\u2518'}, {0xB0, U'\u2591'}, {0xDB, U'\u2588'}, {0xDF, U'\u2580'},
        {0x82, U'\u00E9'}, {0x81, U'\u00FC'}, {0x8A, U'\u00E8'}, {0x99, U'\u00D6'}, {0xA4, U'\u00F1'},
        {0xE1, U'\u00DF'}, {0xE3, U'\u03C0'}, {0xF8, U'\u00B0'}, {0x9C, U'\u00A3'}, {0x01, U'\u263A'},
        {0x03, U'\u2665'}, {0x1A, U'\u2192'}, {0x7F, U'\u2302'}, {0x41, U'A'},     {0x00, U' '},
        {0xFF, U' '},
    };
    for (const auto &c : cases) EXPECT_EQ(cp437_code_point(c.character), c.code_point) << (int)c.character;
    EXPECT_STREQ(cp437_utf8(0xC9), "\xE2\x95\x94");
    EXPECT_STREQ(cp437_utf8(0x82), "\xC3\xA9");
    EXPECT_STREQ(cp437_utf8('z'), "z");
}

// Every cell's character and both colours as the attribute names them, in
// the terminal's forms at 24 bits and at 16 colours (where the text colours
// are the terminal's own, exactly).
TEST(TextCells, EveryCellsCharacterAndColoursAtTwentyFourBitsAndSixteen) {
    const auto s = editor_screen();
    for (ColourDepth depth : {ColourDepth::Direct24, ColourDepth::Palette16}) {
        SCOPED_TRACE(depth == ColourDepth::Direct24 ? "24-bit" : "16");
        ColourMapper colours(depth);
        Painted p;
        paint(p, *s, colours);
        ASSERT_TRUE(p.screen.errors().empty()) << p.screen.errors().front();
        const TermCell::Form form = depth == ColourDepth::Direct24 ? TermCell::Form::Direct : TermCell::Form::Sixteen;
        for (int r = 0; r < 25; r++)
            for (int c = 0; c < 80; c++) {
                const TextCell &want = s->cell(r, c);
                const TermCell &got = p.screen.at(c, r);
                ASSERT_EQ(got.glyph, cp437_utf8(want.character)) << c << "," << r;
                ASSERT_EQ(got.bg, colour(want.attribute >> 4 & 7)) << c << "," << r;
                ASSERT_EQ(got.bg_form, form);
                if (got.glyph == " ") continue;
                ASSERT_EQ(got.fg, colour(want.attribute & 15)) << c << "," << r;
                ASSERT_EQ(got.fg_form, form);
            }
    }
}

// 256 colours: the cube's entries, never the first 16 the terminal chooses.
TEST(TextCells, TwoHundredFiftySixColoursUseTheCubeNotTheTerminalsOwnSixteen) {
    const auto s = editor_screen();
    ColourMapper colours(ColourDepth::Palette256);
    Painted p;
    paint(p, *s, colours);
    ASSERT_TRUE(p.screen.errors().empty()) << p.screen.errors().front();
    for (int r = 0; r < 25; r++)
        for (int c = 0; c < 80; c++) ASSERT_EQ(p.screen.at(c, r).bg_form, TermCell::Form::Indexed) << c << "," << r;
    EXPECT_EQ(p.screen.at(12, 4).fg, (Rgb{255, 255, 95}));   // yellow on blue
    EXPECT_EQ(p.screen.at(12, 4).bg, (Rgb{0, 0, 175}));
}

TEST(TextCells, OnlyTheChangedCellsAreWrittenAgainAndAStillScreenWritesNothing) {
    auto s = editor_screen();
    ColourMapper colours(ColourDepth::Direct24);
    Painted p;
    paint(p, *s, colours);
    const TextView first = p.view;
    s->cell(7, 20) = {'X', 0x4F};
    s->cell(24, 79) = {0xC4, 0x07};
    paint(p, *s, colours, &first);
    ASSERT_TRUE(p.screen.errors().empty()) << p.screen.errors().front();
    EXPECT_EQ(p.screen.glyphs_written(), 80 * 25 + 2);
    EXPECT_EQ(p.screen.at(20, 7).glyph, "X");
    EXPECT_EQ(p.screen.at(20, 7).bg, colour(4));
    EXPECT_EQ(p.screen.at(79, 24).glyph, "\xE2\x94\x80");
    const TextView second = p.view;
    paint(p, *s, colours, &second);
    EXPECT_EQ(p.out, "");
}

// Bit 7 blinks the character at the adapter's phase, on its background of
// 8; with blinking off it is the bright half of a background of 16.
TEST(TextCells, BlinkingCharactersFollowThePhaseAndBrightBackgroundsReplaceThem) {
    auto s = blank_screen();
    write(*s, 0, 0, "Alarm", 0xCE);   // bright yellow on red, blinking
    ColourMapper colours(ColourDepth::Direct24);
    struct Case {
        bool enabled, visible;
        const char *glyph;
        int bg;
    } cases[] = {{true, true, "A", 4}, {true, false, " ", 4}, {false, true, "A", 12}, {false, false, "A", 12}};
    for (const Case &c : cases) {
        s->blink_enabled = c.enabled;
        s->blink_visible = c.visible;
        Painted p;
        paint(p, *s, colours);
        EXPECT_EQ(p.screen.at(0, 0).glyph, c.glyph) << c.enabled << c.visible;
        EXPECT_EQ(p.screen.at(0, 0).bg, colour(c.bg)) << c.enabled << c.visible;
    }
}

// The Linux console has no bright backgrounds: a bright one is its dark
// half there.
TEST(TextCells, EightBackgroundsGetNoBrightOne) {
    auto s = blank_screen();
    s->blink_enabled = false;
    for (int a = 0; a < 256; a++) s->cell(a / 80, a % 80) = {'#', (uint8_t)a};
    ColourMapper colours(ColourDepth::Palette16Back8);
    Painted p;
    paint(p, *s, colours);
    ASSERT_TRUE(p.screen.errors().empty()) << p.screen.errors().front();
    EXPECT_EQ(p.screen.bright_backgrounds(), 0);
    EXPECT_EQ(p.screen.at(0xF0 % 80, 0xF0 / 80).bg, colour(7));
}

TEST(TextCells, TheCursorIsTheTerminalsOwnAtItsPlaceAndInItsShape) {
    struct Case {
        const char *what;
        int row, column, start, end;
        bool shown, shapes;
        bool want_shown;
        int want_style;
    } cases[] = {
        {"underline", 5, 7, 13, 14, true, true, true, 3},
        {"solid block", 24, 79, 0, 15, true, true, true, 1},
        {"start past end", 5, 7, 0x20, 0, true, true, false, -1},
        {"switched off", 5, 7, 13, 14, false, true, false, -1},
        {"off the screen", 30, 7, 13, 14, true, true, false, -1},
        {"no DECSCUSR", 5, 7, 0, 15, true, false, true, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto s = editor_screen();
        s->cursor_row = c.row;
        s->cursor_column = c.column;
        s->cursor_start = c.start;
        s->cursor_end = c.end;
        s->cursor_shown = c.shown;
        ColourMapper colours(ColourDepth::Direct24);
        Painted p;
        paint(p, *s, colours, nullptr, c.shapes);
        ASSERT_TRUE(p.screen.errors().empty()) << p.screen.errors().front();
        EXPECT_EQ(p.screen.cursor_shown(), c.want_shown);
        EXPECT_EQ(p.screen.cursor_style(), c.want_style);
        if (c.want_shown) {
            EXPECT_EQ(p.screen.cursor_row(), c.row);
            EXPECT_EQ(p.screen.cursor_col(), c.column);
        }
        // Moved alone, the cursor is all that is written.
        const TextView before = p.view;
        s->cursor_column = 0;
        s->cursor_row = 1;
        s->cursor_shown = true;
        s->cursor_start = 13;
        s->cursor_end = 14;
        paint(p, *s, colours, &before, c.shapes);
        EXPECT_EQ(p.screen.cursor_shown(), true);
        EXPECT_EQ(p.screen.cursor_row(), 1);
        EXPECT_EQ(p.screen.cursor_col(), 0);
        EXPECT_EQ(p.screen.glyphs_written(), 80 * 25);
    }
}

// A terminal smaller than the screen shows its top left part, says so, and
// nothing is written past its edges.
TEST(TextCells, ATerminalSmallerThanTheScreenShowsItsTopLeft) {
    const auto s = editor_screen();
    ColourMapper colours(ColourDepth::Direct24);
    TextView view;
    look_at_text(*s, 40, 10, colours, view);
    EXPECT_TRUE(view.clipped);
    EXPECT_EQ(view.columns, 40);
    EXPECT_EQ(view.rows, 10);
    std::string out;
    encode_text(nullptr, view, true, out);
    TermScreen screen(40, 10);
    screen.feed(out);
    ASSERT_TRUE(screen.errors().empty()) << screen.errors().front();
    EXPECT_EQ(screen.at(10, 2).glyph, "\xE2\x95\x94");
    EXPECT_EQ(screen.at(39, 9).glyph, cp437_utf8(s->cell(9, 39).character));
    look_at_text(*s, 80, 25, colours, view);
    EXPECT_FALSE(view.clipped);
}

}  // namespace
