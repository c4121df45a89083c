#include "host/window/x_connection.h"

#include <dlfcn.h>

#include <atomic>

namespace vga {

namespace {

// Xlib's types, kept opaque: the adapter is not linked with Xlib, it calls
// the copy SDL loaded.
struct XDisplay;
using IoErrorHandler = int (*)(XDisplay *);
using IoErrorExitHandler = void (*)(XDisplay *, void *);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
using SetIoErrorExitHandler = void (*)(XDisplay *, IoErrorExitHandler, void *);
using UnlockDisplay = void (*)(XDisplay *);

std::atomic<XDisplay *> g_watched{nullptr};
std::atomic<ConnectionLost> g_on_lost{nullptr};
IoErrorHandler g_before = nullptr;
UnlockDisplay g_unlock = nullptr;

// Xlib calls this first, on any display: for the watched one its own line
// ("X connection to :0 broken") would only repeat what the adapter says.
int on_io_error(XDisplay *display) {
    if (display != g_watched.load() && g_before) return g_before(display);
    return 0;
}

// Then this, instead of exit(), for the watched display only. Xlib took
// the display's user lock for the exit handlers and would keep it: given
// back first, so that another thread's later call on the dead display (the
// GL library's, at exit) fails at once instead of waiting for ever on a
// thread that has moved on, or that is held in `tell`.
void on_io_error_exit(XDisplay *display, void *) {
    g_unlock(display);
    if (ConnectionLost tell = g_on_lost.exchange(nullptr)) tell();
}

}  // namespace

bool watch_x_connection(void *display, ConnectionLost on_lost) {
    void *xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return false;
    auto set_handler = reinterpret_cast<SetIoErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"));
    auto set_exit_handler = reinterpret_cast<SetIoErrorExitHandler>(dlsym(xlib, "XSetIOErrorExitHandler"));
    g_unlock = reinterpret_cast<UnlockDisplay>(dlsym(xlib, "XUnlockDisplay"));
    dlclose(xlib);   // SDL keeps it loaded
    if (!set_handler || !set_exit_handler || !g_unlock || !display) return false;
    g_on_lost.store(on_lost);
    g_watched.store(static_cast<XDisplay *>(display));
    set_exit_handler(static_cast<XDisplay *>(display), on_io_error_exit, nullptr);
    const IoErrorHandler before = set_handler(on_io_error);
    if (before != on_io_error) g_before = before;
    return true;
}

}  // namespace vga
