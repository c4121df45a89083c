/*
 * Runs Xvfb as a child process and works on it through one Xlib connection, so that a test can
 * find, measure, resize and close another program's windows and save what the screen shows. The
 * constructor forks the server, learns its display number through a pipe and opens the connection;
 * the window calls need that connection, so ok() has to hold first. Waiting is done by polling
 * against a steady-clock deadline. The destructor ends the window manager, then the connection,
 * then the server, and reaps both children.
 */
#include "support/x_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

Display *dpy(void *p) { return static_cast<Display *>(p); }

// Reads a byte at a time so that nothing after the newline is taken from the descriptor. End of
// file before a newline gives false, which is how a child that exits without writing shows up;
// what was read so far stays in `line`.
bool read_line(int fd, std::string &line, double timeout_s) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    char c;
    while (std::chrono::steady_clock::now() < deadline) {
        const ssize_t n = read(fd, &c, 1);
        if (n == 1) {
            if (c == '\n') return true;
            line += c;
        } else if (n == 0) {
            return false;
        }
    }
    return false;
}

// Gives -1 when the atom or the property is missing or has another shape. Xlib hands out format 32
// items as longs, even where a long has 64 bits, hence the cast to unsigned long.
long window_pid(Display *d, Window w) {
    const Atom pid_atom = XInternAtom(d, "_NET_WM_PID", True);
    if (pid_atom == None) return -1;
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char *data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(d, w, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) == Success &&
        data && n == 1 && format == 32)
        pid = (long)*(unsigned long *)data;
    if (data) XFree(data);
    return pid;
}

// IsViewable means that the window and all its ancestors are mapped. A window that no longer
// exists fails the attribute call and so counts as not viewable, which wait_until_gone relies on.
bool is_viewable(Display *d, Window w) {
    XWindowAttributes a;
    return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

// Xlib's default handler ends the process on an error. Windows can vanish between being listed and
// being asked about, so errors are dropped here and the failed call's return value tells instead.
int ignore_x_errors(Display *, XErrorEvent *) { return 0; }

// A manager names itself on the root before it is done starting, and a
// window whose map request comes in that time may stay unmapped for good
// (openbox, seen on every run right after its start): a program started then
// never shows its window. Ready is when it has mapped a window of ours,
// asked again every half second.
template <typename TimePoint> bool manages_windows(Display *d, TimePoint deadline) {
    const Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 16, 16, 0, 0, 0);
    XMapWindow(d, probe);
    // The map request sits in Xlib's buffer until sent; XSync sends it and waits until the server
    // has processed it.
    XSync(d, False);
    bool mapped = false;
    for (int i = 1; !(mapped = is_viewable(d, probe)) && std::chrono::steady_clock::now() < deadline; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (i % 25 == 0) {   // asked again: a request made while it was starting may be lost
            XMapWindow(d, probe);
            XSync(d, False);
        }
    }
    XDestroyWindow(d, probe);
    XSync(d, False);
    return mapped;
}

}  // namespace

XServer::XServer(int w, int h) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        const std::string screen = std::to_string(w) + "x" + std::to_string(h) + "x24";
        // The write end stays open across exec, so Xvfb can be given its number; it picks a free
        // display and writes that display's number there, for example "5" and a newline, which
        // becomes ":5".
        const std::string fd = std::to_string(fds[1]);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", (char *)nullptr);
        // Reached only when exec failed. _exit skips the exit handlers and stdio buffers the child
        // copied from the test.
        _exit(127);
    }
    // With the parent's copy closed, the child holds the last write end, so its death ends the
    // read in read_line.
    close(fds[1]);
    std::string number;
    const bool got = read_line(fds[0], number, 20);
    close(fds[0]);
    if (!got || number.empty()) return;
    name_ = ":" + number;
    // The handler is global to the process and applies to every Xlib connection in it.
    XSetErrorHandler(ignore_x_errors);
    display_ = XOpenDisplay(name_.c_str());
}

XServer::~XServer() {
    if (wm_pid_ > 0) {
        kill(wm_pid_, SIGTERM);
        waitpid(wm_pid_, nullptr, 0);
    }
    if (display_) XCloseDisplay(dpy(display_));
    if (pid_ > 0) {
        kill(pid_, SIGCONT);   // a paused server ends too
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
}

// Clearing display_ and pid_ keeps the destructor from closing the connection twice or signalling
// a process that was already reaped. ok() is false from here on.
void XServer::kill_server() {
    if (display_) XCloseDisplay(dpy(display_));
    display_ = nullptr;
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
}

// The viewable window of `pid` at most `depth` levels below `w`.
static Window find_window(Display *d, Window w, pid_t pid, int depth) {
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
    // A whole level is checked before going deeper, so a match nearer the root wins over one
    // nested below it.
    for (unsigned i = 0; i < n && !found; i++)
        if (window_pid(d, children[i]) == pid && is_viewable(d, children[i])) found = children[i];
    for (unsigned i = 0; i < n && !found && depth > 1; i++) found = find_window(d, children[i], pid, depth - 1);
    if (children) XFree(children);
    return found;
}

unsigned long XServer::wait_for_window(pid_t pid, double timeout_s) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    Display *d = dpy(display_);
    while (std::chrono::steady_clock::now() < deadline) {
        const Window found = find_window(d, DefaultRootWindow(d), pid, 3);   // root, frame, client
        if (found) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

// While the server is stopped, an Xlib call that waits for a reply blocks until resume_server().
void XServer::pause_server() {
    if (pid_ > 0) kill(pid_, SIGSTOP);
}

void XServer::resume_server() {
    if (pid_ > 0) kill(pid_, SIGCONT);
}

// `args` passes through the shell, so the caller must quote anything the shell would split or
// expand.
bool XServer::xdotool(const std::string &args) const {
    const std::string cmd = "DISPLAY=" + name_ + " xdotool " + args + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

int XServer::width() const { return DisplayWidth(dpy(display_), DefaultScreen(dpy(display_))); }
int XServer::height() const { return DisplayHeight(dpy(display_), DefaultScreen(dpy(display_))); }

bool XServer::start_window_manager(const std::string &program, double timeout_s) {
    wm_pid_ = fork();
    if (wm_pid_ == 0) {
        setenv("DISPLAY", name_.c_str(), 1);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execlp(program.c_str(), program.c_str(), (char *)nullptr);
        _exit(127);
    }
    Display *d = dpy(display_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    while (std::chrono::steady_clock::now() < deadline) {
        // Asked with only-if-exists, the atom stays None until some client has created it, so it
        // is looked up anew each round.
        const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
        Atom type;
        int format;
        unsigned long n = 0, after;
        unsigned char *data = nullptr;
        const bool there = check != None &&
                           XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format,
                                              &n, &after, &data) == Success &&
                           n == 1;
        if (data) XFree(data);
        // The same deadline carries over: of 10 seconds, 3 spent waiting for the property leave 7
        // for the probe window.
        if (there) return manages_windows(d, deadline);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool XServer::wait_until_gone(unsigned long window, double timeout_s) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout_s);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!is_viewable(dpy(display_), window)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

ScreenRect XServer::window_rect(unsigned long window) {
    Display *d = dpy(display_);
    XWindowAttributes a;
    ScreenRect r;
    if (!XGetWindowAttributes(d, window, &a)) return r;
    Window child;
    // The attributes give a position relative to the parent, which may be a manager's frame, so
    // the window's own origin is translated to the root instead. A client at (1, 20) inside a
    // borderless frame at (100, 50) gives (101, 70).
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &r.x, &r.y, &child);
    r.w = a.width;
    r.h = a.height;
    return r;
}

Screenshot XServer::grab_screen() {
    Display *d = dpy(display_);
    const int screen = DefaultScreen(d);
    Screenshot s;
    s.w = DisplayWidth(d, screen);
    s.h = DisplayHeight(d, screen);
    XImage *img = XGetImage(d, DefaultRootWindow(d), 0, 0, s.w, s.h, AllPlanes, ZPixmap);
    if (!img) return Screenshot{};
    s.rgb.resize((size_t)s.w * s.h);
    for (int y = 0; y < s.h; y++)
        for (int x = 0; x < s.w; x++) {
            // The shifts expect red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: pixel
            // 0x336699 becomes 51, 102, 153.
            const unsigned long p = XGetPixel(img, x, y);
            s.rgb[(size_t)y * s.w + x] = Rgb{(uint8_t)((p & img->red_mask) >> 16), (uint8_t)((p & img->green_mask) >> 8),
                                             (uint8_t)(p & img->blue_mask)};
        }
    XDestroyImage(img);
    return s;
}

// The event only asks; the program decides whether to close, so wait_until_gone() is what tells
// the outcome. With an empty event mask it goes to the client that created the window.
void XServer::request_close(unsigned long window) {
    Display *d = dpy(display_);
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &e);
    XFlush(d);
}

void XServer::resize(unsigned long window, int w, int h) {
    // Under a window manager this is a request it may change, and nothing here waits for the new
    // size.
    XResizeWindow(dpy(display_), window, (unsigned)w, (unsigned)h);
    XFlush(dpy(display_));
}

bool Screenshot::save_png(const std::string &path) const {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error in the calls below by jumping back here, where the structs and the
    // file are released.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, (png_uint_32)w, (png_uint_32)h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows go to libpng as raw bytes, which needs Rgb to be exactly three bytes in red, green,
    // blue order; a 1280 pixel row is 3840 bytes.
    for (int y = 0; y < h; y++) png_write_row(png, (png_const_bytep)&rgb[(size_t)y * w]);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    fclose(f);
    return true;
}
