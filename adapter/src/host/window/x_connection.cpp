#include "host/window/x_connection.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>

namespace vga {

namespace {

// Xlib's types, kept opaque but for the error event's head: the adapter is
// not linked with Xlib, it calls the copy SDL loads.
struct XDisplay;
struct XErrorHead {
    int type;
    XDisplay *display;
    unsigned long resourceid;
    unsigned long serial;
    unsigned char error_code;
    unsigned char request_code;
    unsigned char minor_code;
};
constexpr unsigned char kBadWindow = 3, kBadDrawable = 9;

using ErrorHandler = int (*)(XDisplay *, XErrorHead *);
using IoErrorHandler = int (*)(XDisplay *);
using IoErrorExitHandler = void (*)(XDisplay *, void *);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
using SetIoErrorExitHandler = void (*)(XDisplay *, IoErrorExitHandler, void *);
using UnlockDisplay = void (*)(XDisplay *);

std::atomic<XDisplay *> g_watched{nullptr};
std::atomic<unsigned long> g_window{0};
std::atomic<ConnectionLost> g_on_lost{nullptr};
std::atomic<ConnectionLost> g_on_lost_at_start{nullptr};
std::atomic<WindowDestroyed> g_on_destroyed{nullptr};
std::atomic<unsigned long> g_errors{0};
std::atomic<bool> g_prepared{false};
SetIoErrorExitHandler g_set_exit_handler = nullptr;
UnlockDisplay g_unlock = nullptr;

// Then this, instead of exit(). Xlib took the display's user lock for the
// exit handlers and would keep it: given back first, so that another
// thread's later call on the dead display (the GL library's, at exit) fails
// at once instead of waiting for ever on a thread that has moved on, or
// that is held in `tell`.
void on_io_error_exit(XDisplay *display, void *) {
    g_unlock(display);
    if (ConnectionLost tell = g_on_lost.exchange(nullptr)) tell();
}

// Xlib calls this first, on any display. The watched one's line ("X
// connection to :0 broken") would only repeat what the adapter says. Any
// other is one being opened (SDL bringing its video up, the GL driver's
// own): from here on a call on it fails instead of ending the process, and
// the start-up is told, which holds the window thread where it is.
int on_io_error(XDisplay *display) {
    if (g_set_exit_handler) g_set_exit_handler(display, on_io_error_exit, nullptr);
    if (display == g_watched.load()) return 0;
    if (ConnectionLost tell = g_on_lost_at_start.exchange(nullptr)) {
        g_unlock(display);
        tell();   // does not return on the window thread
    }
    return 0;
}

// No failed request ends the process. The watched window named as gone:
// another client destroyed it.
int on_error(XDisplay *display, XErrorHead *e) {
    g_errors.fetch_add(1);
    const unsigned long window = g_window.load();
    if (display == g_watched.load() && window && e->resourceid == window &&
        (e->error_code == kBadWindow || e->error_code == kBadDrawable))
        if (WindowDestroyed tell = g_on_destroyed.exchange(nullptr)) tell();
    return 0;
}

void *xlib() {
    static void *handle = [] {
        void *h = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        return h ? h : dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);   // kept: SDL loads it too
    }();
    return handle;
}

}  // namespace

void prepare_x_error_handling(ConnectionLost on_lost_at_start) {
    void *x = xlib();
    if (!x) return;
    auto set_error = reinterpret_cast<SetErrorHandler>(dlsym(x, "XSetErrorHandler"));
    auto set_io = reinterpret_cast<SetIoErrorHandler>(dlsym(x, "XSetIOErrorHandler"));
    g_set_exit_handler = reinterpret_cast<SetIoErrorExitHandler>(dlsym(x, "XSetIOErrorExitHandler"));
    g_unlock = reinterpret_cast<UnlockDisplay>(dlsym(x, "XUnlockDisplay"));
    if (!set_error || !set_io || !g_unlock) return;
    g_on_lost_at_start.store(on_lost_at_start);
    // SDL puts a handler of its own in front of the error handler it finds
    // (to put the screen's mode back first) and then calls it: this one.
    set_error(on_error);
    set_io(on_io_error);
    g_prepared.store(true);
}

bool watch_x_connection(void *display, unsigned long window, ConnectionLost on_lost, WindowDestroyed on_destroyed) {
    if (!g_prepared.load() || !g_set_exit_handler || !display) return false;
    g_on_lost_at_start.store(nullptr);
    g_on_lost.store(on_lost);
    g_on_destroyed.store(on_destroyed);
    g_window.store(window);
    g_watched.store(static_cast<XDisplay *>(display));
    g_set_exit_handler(static_cast<XDisplay *>(display), on_io_error_exit, nullptr);
    return true;
}

unsigned long x_errors_seen() { return g_errors.load(); }

}  // namespace vga
