// Borland's graphics interface (adapter/dos/graphics.h) as the adapter's
// own C functions: the built-in drivers set the VGA's 16-colour modes
// through the video BIOS and draw into the page's planes (canvas.h).
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <vga/adapter.h>

#include "adapter_instance.h"
#include "dos/bgi/canvas.h"
#include "dos/bgi/planar_surface.h"

// The declarations programs see, by their path (the DOS headers folder is
// not on the adapter's include path).
#include "../../../dos/vga_dos/bgi.h"

namespace {

using vga::bgi::Canvas;

// Keeps one graphics session in g and turns Borland's calls into changes of that state, BIOS or
// port accesses, or shapes drawn by the canvas. initgraph or setgraphmode picks a row of kModes,
// and enter_mode sets that BIOS mode, builds a surface over the planes and attaches the canvas to
// it. A shape's call takes the entry lock, asks drawing() for the canvas and passes its arguments
// on; with no surface it draws nothing and records grNoInitGraph. Setters such as setcolor write
// the canvas's fields directly, for later shapes to use. An error code waits in g.result until
// graphresult reads it.
constexpr int kDetect = DETECT, kEga = EGA, kEga64 = EGA64, kVga = VGA;

// One mode a program can ask for, keyed by driver and number. page_size is the distance in bytes
// between page starts within a plane, so it must hold a whole page: 640 x 200 needs 80 * 200 =
// 16000 bytes, under 0x4000.
struct Mode {
    int driver, number;
    uint8_t bios_mode;
    int width, height, pages;
    uint16_t page_size;
    const char *name;
};

// The 640 x 480 row can have a page_size of 0 because it has one page, which starts at 0. With
// several pages, the last start must still fit 16 bits: page 3 of the 640 x 200 mode is at 0xC000.
const Mode kModes[] = {
    {kVga, 0, 0x0E, 640, 200, 4, 0x4000, "640 x 200 VGA"},
    {kVga, 1, 0x10, 640, 350, 2, 0x8000, "640 x 350 VGA"},
    {kVga, 2, 0x12, 640, 480, 1, 0x0000, "640 x 480 VGA"},
    {kEga, 0, 0x0E, 640, 200, 4, 0x4000, "640 x 200 EGA"},
    {kEga, 1, 0x10, 640, 350, 2, 0x8000, "640 x 350 EGA"},
    {kEga64, 0, 0x0E, 640, 200, 1, 0x4000, "640 x 200 EGA"},
    {kEga64, 1, 0x10, 640, 350, 1, 0x8000, "640 x 350 EGA"},
};

// Returns a pointer into the constant table, so g.mode can keep it for as long as it likes. Null
// means that the driver has no such mode.
const Mode *find_mode(int driver, int number) {
    for (const Mode &m : kModes)
        if (m.driver == driver && m.number == number) return &m;
    return nullptr;
}

// The EGA palette the BIOS sets for the 16 colours.
const signed char kDefaultPalette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// The canvas holds only a plain pointer to the surface that this struct owns, so whoever replaces
// the surface must hand the canvas the new one. mode and surface are separate on purpose of use:
// after restorecrtmode the mode is still known while the surface is gone.
struct Graph {
    const Mode *mode = nullptr;
    int result = grOk;
    int crt_mode = -1;   // the mode before initgraph, for closegraph
    int active = 0, visual = 0;
    int background = 0;
    signed char palette[16];
    std::unique_ptr<vga::bgi::PlanarSurface> surface;
    Canvas canvas;
    bool said_fonts = false;
};

Graph g;

// Calls the video BIOS, int 10h, with the other registers zero, and returns EAX as the call left
// it.
int bios(uint32_t ax, uint32_t bx = 0, uint32_t cx = 0, uint32_t dx = 0) {
    VgaIntRegs r;
    std::memset(&r, 0, sizeof r);
    r.eax = ax, r.ebx = bx, r.ecx = cx, r.edx = dx;
    vga_int(0x10, &r);
    return (int)r.eax;
}

// The canvas, ready to draw on: the caller holds the entry lock, so the
// planes stay put while it draws. Null before initgraph.
Canvas *drawing() {
    // Both are checked because restorecrtmode drops the surface but keeps the mode.
    if (!g.mode || !g.surface) {
        g.result = grNoInitGraph;
        return nullptr;
    }
    return &g.canvas;
}

// Points the drawing at page g.active of the current mode; g.mode must not be null. The canvas
// keeps its colours, styles and viewport, since only its surface is exchanged.
void attach_page() {
    vga::Entered entered;
    g.surface.reset(new vga::bgi::PlanarSurface(entered.machine().planes(), g.mode->width, g.mode->height,
                                                (uint16_t)(g.mode->page_size * g.active)));
    g.canvas.set_surface(g.surface.get());
}

// The BIOS mode is set first, then the bookkeeping is brought in line with it: page 0 active and
// shown, the default palette, background 0. attach puts the canvas at its defaults, so the aspect
// has to be set after it.
void enter_mode(const Mode &m) {
    bios(m.bios_mode);
    g.mode = &m;
    g.active = g.visual = 0;
    std::memcpy(g.palette, kDefaultPalette, sizeof g.palette);
    g.background = 0;
    vga::Entered entered;
    g.surface.reset(new vga::bgi::PlanarSurface(entered.machine().planes(), m.width, m.height, 0));
    g.canvas.attach(g.surface.get(), 16);
    // Round circles on a 4:3 screen: a pixel's width to its height.
    g.canvas.aspect_y = 10000;
    // For 640 x 480 this gives 10000, square pixels; for 640 x 350 it gives 7291 and for 640 x 200
    // it gives 4166, the division rounding down.
    g.canvas.aspect_x = (int)(10000L * 4 * m.height / (3L * m.width));
}

std::string text_of(const char *s) { return s ? std::string(s) : std::string(); }

// The entry points below call one another only through these, never by
// their exported names: a program's own `line` or `moveto` (a variable
// as likely as a function) must not be reached from inside the library.
void move_to(int x, int y) {
    g.canvas.x = x;
    g.canvas.y = y;
}

void draw_line(int x1, int y1, int x2, int y2) {
    vga::Entered hold;
    if (Canvas *c = drawing()) c->line(x1, y1, x2, y2);
}

// Records the value in g.palette, which getpalette reports, and sets it through the BIOS. BL
// carries the entry and BH the six-bit value: entry 6 with value 20 makes BX 0x1406. An entry
// outside 0 to 15 is ignored without an error code.
void palette_entry(int colornum, int color) {
    if (colornum < 0 || colornum > 15) return;
    g.palette[colornum] = (signed char)(color & 63);
    bios(0x1000, (uint32_t)(colornum | (color & 63) << 8));
}

void text_xy(int x, int y, const char *textstring) {
    vga::Entered hold;
    if (Canvas *c = drawing()) c->text_at(x, y, text_of(textstring));
}

// Copies n pairs, that is 2 * n ints, so the caller's array must hold that many: three points take
// six ints. A null array or a count below 1 gives an empty list.
std::vector<int> points_of(int n, const int *p) {
    std::vector<int> v;
    if (n > 0 && p) v.assign(p, p + 2 * n);
    return v;
}

}  // namespace

extern "C" {

// Nothing is probed: the answer is the 640 x 480 VGA mode. Either pointer may be null.
void detectgraph(int *graphdriver, int *graphmode) {
    if (graphdriver) *graphdriver = kVga;
    if (graphmode) *graphmode = 2;
}

void initgraph(int *graphdriver, int *graphmode, const char *pathtodriver) {
    (void)pathtodriver;   // the drivers are built in
    // Local copies are used so that null pointers work: a missing driver means detection, a
    // missing mode means 0. Detection overwrites both copies, so the caller's mode number has no
    // effect then.
    int driver = graphdriver ? *graphdriver : kDetect, number = graphmode ? *graphmode : 0;
    if (driver == kDetect) detectgraph(&driver, &number);
    const Mode *m = find_mode(driver, number);
    if (!m) {
        // A known driver with an unknown number is a mode error; an unknown driver counts as not
        // detected. The code also goes back through graphdriver, and the screen stays as it was.
        g.result = (driver == kVga || driver == kEga || driver == kEga64) ? grInvalidMode : grNotDetected;
        if (graphdriver) *graphdriver = g.result;
        return;
    }
    // Saved only when nothing is saved yet, so a second initgraph without closegraph does not take
    // a graphics mode for the program's original one. The mask keeps the mode number and drops the
    // column count in AH and the flag in bit 7: 0x5003 becomes 3.
    if (g.crt_mode < 0) g.crt_mode = bios(0x0F00) & 0x7F;
    enter_mode(*m);
    if (graphdriver) *graphdriver = driver;
    if (graphmode) *graphmode = number;
    g.result = grOk;
}

// Does nothing when no mode is set. Mode 3 stands in when no earlier mode was saved, and resetting
// crt_mode to -1 lets the next initgraph save afresh.
void closegraph(void) {
    if (!g.mode) return;
    g.surface.reset();
    g.mode = nullptr;
    bios((uint32_t)(g.crt_mode >= 0 ? g.crt_mode : 3));
    g.crt_mode = -1;
}

// Leaves graphics for the saved mode but keeps g.mode and crt_mode. setgraphmode can thus come
// back with the same driver, and closegraph still knows what to restore; meanwhile drawing()
// returns null.
void restorecrtmode(void) {
    if (!g.mode) return;
    g.surface.reset();
    bios((uint32_t)(g.crt_mode >= 0 ? g.crt_mode : 3));
}

// The number is looked up under the current driver, or under VGA when there is none. A failed
// lookup leaves the screen and the session untouched.
void setgraphmode(int mode) {
    const Mode *m = find_mode(g.mode ? g.mode->driver : kVga, mode);
    if (!m) {
        g.result = grInvalidMode;
        return;
    }
    enter_mode(*m);
    g.canvas.defaults();
}

// Reading clears the code, so a second call in a row returns grOk. A program that needs the value
// twice must store it.
int graphresult(void) {
    const int r = g.result;
    g.result = grOk;
    return r;
}

// The text lives in one static buffer, which the next call overwrites; the caller must not free
// it.
char *grapherrormsg(int errorcode) {
    static char text[64];
    const char *what;
    switch (errorcode) {
    case grOk: what = "No error"; break;
    case grNoInitGraph: what = "(BGI) graphics not installed (use initgraph)"; break;
    case grNotDetected: what = "Graphics hardware not detected"; break;
    case grInvalidMode: what = "Invalid graphics mode for selected driver"; break;
    case grError: what = "Graphics error"; break;
    default: what = "Graphics error"; break;
    }
    std::snprintf(text, sizeof text, "%s", what);
    return text;
}

// Without a mode the error code itself is the return value, and g.result is left alone.
int getgraphmode(void) { return g.mode ? g.mode->number : grNoInitGraph; }
int getmaxmode(void) { return g.mode && g.mode->driver == kVga ? 2 : 1; }
void getmoderange(int graphdriver, int *lomode, int *himode) {
    if (lomode) *lomode = 0;
    if (himode) *himode = graphdriver == kVga || graphdriver == kDetect ? 2 : 1;
}
char *getdrivername(void) {
    static char name[] = "EGAVGA";
    return name;
}
// An unknown number gives an empty string. The static buffer is reused by the next call.
char *getmodename(int mode_number) {
    static char text[32];
    const Mode *m = find_mode(g.mode ? g.mode->driver : kVga, mode_number);
    std::snprintf(text, sizeof text, "%s", m ? m->name : "");
    return text;
}
void graphdefaults(void) {
    if (Canvas *c = drawing()) c->defaults();
}
// Fails whatever it is given, and the detect function is never called.
int installuserdriver(const char *name, int (*detect)(void)) {
    (void)name;
    (void)detect;
    return grError;
}
int registerbgidriver(void (*driver)(void)) {
    (void)driver;
    return kVga;   // linked in: the built-in driver serves it
}
int registerbgifont(void (*font)(void)) {
    (void)font;
    return 1;
}

int getmaxx(void) { return g.mode ? g.canvas.max_x() : 0; }
int getmaxy(void) { return g.mode ? g.canvas.max_y() : 0; }
int getx(void) { return g.canvas.x; }
int gety(void) { return g.canvas.y; }
int getmaxcolor(void) { return 15; }
void getaspectratio(int *xasp, int *yasp) {
    if (xasp) *xasp = g.canvas.aspect_x;
    if (yasp) *yasp = g.canvas.aspect_y;
}
void setaspectratio(int xasp, int yasp) {
    g.canvas.aspect_x = xasp;
    g.canvas.aspect_y = yasp;
}

// Only the low four bits count, so 17 selects colour 1.
void setcolor(int color) { g.canvas.colour = color & 15; }
int getcolor(void) { return g.canvas.colour; }

void setpalette(int colornum, int color) { palette_entry(colornum, color); }
// Changes what index 0 looks like, not the pixels: colour 6 puts palette value 20 in entry 0, and
// everything already drawn in index 0 changes with it.
void setbkcolor(int color) {
    g.background = color & 15;
    palette_entry(0, kDefaultPalette[color & 15]);
}
int getbkcolor(void) { return g.background; }
// Reads at most 16 entries, fewer if size says so. A negative entry leaves that colour as it is.
void setallpalette(const struct palettetype *palette) {
    if (!palette) return;
    for (int i = 0; i < 16 && i < palette->size; i++)
        if (palette->colors[i] >= 0) palette_entry(i, palette->colors[i]);
}
// The values come from g.palette, so DAC changes made by setrgbpalette do not show here.
void getpalette(struct palettetype *palette) {
    if (!palette) return;
    palette->size = 16;
    std::memcpy(palette->colors, g.palette, 16);
}
// The struct is filled again on each call, so a caller's changes to it do not last.
struct palettetype *getdefaultpalette(void) {
    static struct palettetype p;
    p.size = 16;
    std::memcpy(p.colors, kDefaultPalette, 16);
    return &p;
}
int getpalettesize(void) { return 16; }
// The DAC entry, from the six high bits of each byte given.
void setrgbpalette(int colornum, int red, int green, int blue) {
    // The index goes first, then red, green and blue in that order, as the DAC expects; 255
    // becomes 63. The number is a DAC entry, not a drawing colour: under the default palette,
    // colour 6 is shown through entry 20.
    vga_outb(0x3C8, (uint8_t)colornum);
    vga_outb(0x3C9, (uint8_t)((red & 0xFF) >> 2));
    vga_outb(0x3C9, (uint8_t)((green & 0xFF) >> 2));
    vga_outb(0x3C9, (uint8_t)((blue & 0xFF) >> 2));
}

void putpixel(int x, int y, int color) {
    vga::Entered hold;
    if (Canvas *c = drawing()) c->pixel(x, y, color);
}
// A 0 may be a pixel of colour 0 or mean that there is no surface; in the latter case graphresult
// tells.
unsigned getpixel(int x, int y) {
    vga::Entered hold;
    Canvas *c = drawing();
    return c ? (unsigned)c->read_pixel(x, y) : 0;
}
void moveto(int x, int y) { move_to(x, y); }
void moverel(int dx, int dy) { move_to(g.canvas.x + dx, g.canvas.y + dy); }
void line(int x1, int y1, int x2, int y2) { draw_line(x1, y1, x2, y2); }
// The line starts at the old position, so the move must come after it. The position moves even if
// nothing could be drawn.
void lineto(int x, int y) {
    draw_line(g.canvas.x, g.canvas.y, x, y);
    move_to(x, y);
}
void linerel(int dx, int dy) {
    const int x = g.canvas.x + dx, y = g.canvas.y + dy;
    draw_line(g.canvas.x, g.canvas.y, x, y);
    move_to(x, y);
}
void setlinestyle(int linestyle, unsigned upattern, int thickness) {
    g.canvas.line_style = linestyle;
    g.canvas.user_line = (uint16_t)upattern;
    // Any thickness but 3 becomes 1.
    g.canvas.thickness = thickness == 3 ? 3 : 1;
}
void getlinesettings(struct linesettingstype *lineinfo) {
    if (!lineinfo) return;
    lineinfo->linestyle = g.canvas.line_style;
    lineinfo->upattern = g.canvas.line_pattern();
    lineinfo->thickness = g.canvas.thickness;
}
// Only 1 selects XOR; any other value means copy.
void setwritemode(int mode) { g.canvas.write_mode = mode == 1 ? vga::bgi::WriteMode::Xor : vga::bgi::WriteMode::Copy; }

void rectangle(int left, int top, int right, int bottom) {
    vga::Entered hold;
    if (Canvas *c = drawing()) c->rectangle(left, top, right, bottom);
}
void bar(int left, int top, int right, int bottom) {
    vga::Entered hold;
    if (Canvas *c = drawing()) c->bar(left, top, right, bottom);
}
void bar3d(int left, int top, int right, int bottom, int depth, int topflag) {
    vga::Entered hold;
    if (Canvas *c = drawing()) c->bar3d(left, top, right, bottom, depth, topflag != 0);
}
// A full turn of an ellipse whose vertical radius comes from the aspect ratio, so setaspectratio
// changes the shape of later circles, arcs and pie slices. ellipse, fillellipse and sector take
// both radii as given.
void circle(int x, int y, int radius) {
    vga::Entered hold;
    if (Canvas *c = drawing()) c->ellipse(x, y, 0, 360, radius, c->circle_y_radius(radius));
}
void arc(int x, int y, int stangle, int endangle, int radius) {
    vga::Entered hold;
    if (Canvas *c = drawing()) c->ellipse(x, y, stangle, endangle, radius, c->circle_y_radius(radius));
}
void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius) {
    vga::Entered hold;
    if (Canvas *c = drawing()) c->ellipse(x, y, stangle, endangle, xradius, yradius);
}
void fillellipse(int x, int y, int xradius, int yradius) {
    vga::Entered hold;
    if (Canvas *c = drawing()) c->fill_ellipse(x, y, xradius, yradius);
}
void pieslice(int x, int y, int stangle, int endangle, int radius) {
    vga::Entered hold;
    if (Canvas *c = drawing()) c->sector(x, y, stangle, endangle, radius, c->circle_y_radius(radius));
}
void sector(int x, int y, int stangle, int endangle, int xradius, int yradius) {
    vga::Entered hold;
    if (Canvas *c = drawing()) c->sector(x, y, stangle, endangle, xradius, yradius);
}
void getarccoords(struct arccoordstype *a) {
    if (!a) return;
    a->x = g.canvas.arc_x, a->y = g.canvas.arc_y;
    a->xstart = g.canvas.arc_start_x, a->ystart = g.canvas.arc_start_y;
    a->xend = g.canvas.arc_end_x, a->yend = g.canvas.arc_end_y;
}
void drawpoly(int numpoints, const int *polypoints) {
    vga::Entered hold;
    if (Canvas *c = drawing()) c->poly(points_of(numpoints, polypoints));
}
void fillpoly(int numpoints, const int *polypoints) {
    vga::Entered hold;
    if (Canvas *c = drawing()) c->fill_poly(points_of(numpoints, polypoints));
}
void floodfill(int x, int y, int border) {
    vga::Entered hold;
    if (Canvas *c = drawing()) c->flood(x, y, border);
}
void setfillstyle(int pattern, int color) {
    g.canvas.fill_pattern = pattern;
    g.canvas.fill_colour = color & 15;
}
void setfillpattern(const char *upattern, int color) {
    // Eight bytes are read, one a row. A null pointer keeps the rows set before, while pattern 12
    // and the colour are still selected.
    if (upattern) std::memcpy(g.canvas.user_fill, upattern, 8);
    g.canvas.fill_pattern = 12;
    g.canvas.fill_colour = color & 15;
}
void getfillsettings(struct fillsettingstype *fillinfo) {
    if (!fillinfo) return;
    fillinfo->pattern = g.canvas.fill_pattern;
    fillinfo->color = g.canvas.fill_colour;
}
void getfillpattern(char *pattern) {
    if (pattern) std::memcpy(pattern, g.canvas.user_fill, 8);
}

void cleardevice(void) {
    vga::Entered hold;
    Canvas *c = drawing();
    if (!c) return;
    // clear_viewport works on the current viewport, so the whole screen is put in its place for
    // the call and the program's own is restored afterwards.
    const vga::bgi::Viewport v = c->viewport;
    c->viewport = vga::bgi::Viewport{0, 0, c->max_x(), c->max_y(), true};
    c->clear_viewport();
    c->viewport = v;
}
void setviewport(int left, int top, int right, int bottom, int clip) {
    // The corners are inclusive and must lie on the screen in order; a viewport one pixel wide or
    // high is accepted. A refusal sets grError and keeps the old viewport and position.
    if (!g.mode || left < 0 || top < 0 || right > g.canvas.max_x() || bottom > g.canvas.max_y() || left > right ||
        top > bottom) {
        g.result = grError;
        return;
    }
    g.canvas.set_viewport(vga::bgi::Viewport{left, top, right, bottom, clip != 0});
    // The position is relative to the viewport, so it restarts at the new top-left corner.
    move_to(0, 0);
}
void getviewsettings(struct viewporttype *viewport) {
    if (!viewport) return;
    viewport->left = g.canvas.viewport.left, viewport->top = g.canvas.viewport.top;
    viewport->right = g.canvas.viewport.right, viewport->bottom = g.canvas.viewport.bottom;
    viewport->clip = g.canvas.viewport.clip ? 1 : 0;
}
void clearviewport(void) {
    vga::Entered hold;
    if (Canvas *c = drawing()) c->clear_viewport();
}
// Chooses the page drawn on, while setvisualpage chooses the one shown, so a program can draw out
// of sight and then switch. A page that the mode lacks is ignored, with no error code.
void setactivepage(int page) {
    if (!g.mode || page < 0 || page >= g.mode->pages) return;
    g.active = page;
    attach_page();
}
// The CRTC's start address (in bytes in these modes) moves to the page.
void setvisualpage(int page) {
    if (!g.mode || page < 0 || page >= g.mode->pages) return;
    g.visual = page;
    // Register 0x0C takes the high byte and 0x0D the low one: page 2 of the 640 x 200 mode starts
    // at 0x8000, sent as 0x80 and 0x00.
    const unsigned start = (unsigned)g.mode->page_size * (unsigned)page;
    vga_outb(0x3D4, 0x0C);
    vga_outb(0x3D5, (uint8_t)(start >> 8));
    vga_outb(0x3D4, 0x0D);
    vga_outb(0x3D5, (uint8_t)start);
}

void outtextxy(int x, int y, const char *textstring) { text_xy(x, y, textstring); }
// Moves the current position past the text when it is left-justified
// and horizontal, as Borland's does.
void outtext(const char *textstring) {
    text_xy(g.canvas.x, g.canvas.y, textstring);
    if (g.canvas.text.direction == 0 && g.canvas.text.horizontal == 0)
        g.canvas.x += g.canvas.text_width(text_of(textstring));
}
void settextstyle(int font, int direction, int charsize) {
    if (font != 0 && !g.said_fonts) {
        g.said_fonts = true;
        std::fprintf(stderr, "vga: graphics.h: the stroked fonts (.CHR files) are drawn with the 8x8 font\n");
    }
    g.canvas.text.font = font;
    g.canvas.text.direction = direction == 1 ? 1 : 0;
    // A stroked font's size 4 is its usual one, about twice the 8x8's.
    int size = font == 0 ? charsize : (charsize + 1) / 2;
    // The size is kept within 1 to 10. A stroked font's 4 has become (4 + 1) / 2 = 2 here, and
    // gettextsettings reports that 2, not the program's 4.
    g.canvas.text.size = size < 1 ? 1 : size > 10 ? 10 : size;
}
void settextjustify(int horiz, int vert) {
    g.canvas.text.horizontal = horiz;
    g.canvas.text.vertical = vert;
}
void gettextsettings(struct textsettingstype *t) {
    if (!t) return;
    t->font = g.canvas.text.font, t->direction = g.canvas.text.direction, t->charsize = g.canvas.text.size;
    t->horiz = g.canvas.text.horizontal, t->vert = g.canvas.text.vertical;
}
void setusercharsize(int multx, int divx, int multy, int divy) {
    (void)multx;
    (void)divx;
    // One size serves both directions, so only the vertical ratio is used, rounded down: 5 / 2
    // gives 2. A zero divisor gives 1, and so does a ratio below 1.
    const int size = divy ? multy / divy : 1;
    g.canvas.text.size = size < 1 ? 1 : size;
}
// Measures with the current text style and needs no surface, so it does not go through drawing().
int textwidth(const char *textstring) { return g.canvas.text_width(text_of(textstring)); }
int textheight(const char *textstring) {
    (void)textstring;
    return g.canvas.text_height();
}

unsigned imagesize(int left, int top, int right, int bottom) {
    return (unsigned)Canvas::image_size(left, top, right, bottom);
}
void getimage(int left, int top, int right, int bottom, void *bitmap) {
    vga::Entered hold;
    // drawing() runs before bitmap is tested, so a missing surface is recorded even when bitmap is
    // null. The buffer must have room for the whole image, since no size is passed to check
    // against.
    if (Canvas *c = drawing(); c && bitmap) c->get_image(left, top, right, bottom, (uint8_t *)bitmap);
}
// The image's width and height come from the words at the head of bitmap, so it must hold what
// getimage stores.
void putimage(int left, int top, const void *bitmap, int op) {
    vga::Entered hold;
    if (Canvas *c = drawing(); c && bitmap) c->put_image(left, top, (const uint8_t *)bitmap, op);
}

}  // extern "C"
