#include "host/window/x_window_manager.h"

#include <dlfcn.h>

namespace vga {

bool x_window_manager_running(void *display) {
    // Through the Xlib that SDL loaded, as in x_connection.cpp.
    void *xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib || !display) return false;
    using Atom = unsigned long;
    using XWindow = unsigned long;
    auto intern = reinterpret_cast<Atom (*)(void *, const char *, int)>(dlsym(xlib, "XInternAtom"));
    auto root_of = reinterpret_cast<XWindow (*)(void *)>(dlsym(xlib, "XDefaultRootWindow"));
    auto get_property = reinterpret_cast<int (*)(void *, XWindow, Atom, long, long, int, Atom, Atom *, int *,
                                                 unsigned long *, unsigned long *, unsigned char **)>(
        dlsym(xlib, "XGetWindowProperty"));
    auto xfree = reinterpret_cast<int (*)(void *)>(dlsym(xlib, "XFree"));
    dlclose(xlib);   // SDL keeps it loaded
    if (!intern || !root_of || !get_property || !xfree) return false;
    const Atom check = intern(display, "_NET_SUPPORTING_WM_CHECK", 1 /* only if it exists */);
    if (!check) return false;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    const bool found = get_property(display, root_of(display), check, 0, 1, 0, 33 /* XA_WINDOW */, &type, &format,
                                    &items, &after, &data) == 0 &&
                       items == 1 && format == 32;
    if (data) xfree(data);
    return found;
}

}  // namespace vga
