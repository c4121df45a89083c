#include "host/display.h"

namespace vga {

namespace {
bool always() { return true; }
}  // namespace

const std::vector<DisplayDriver> &display_drivers() {
    static const std::vector<DisplayDriver> drivers = {
#ifdef VGA_HAVE_WINDOW
        {"window", window_available, open_window_display},
#endif
        {"terminal", terminal_available, open_terminal_display},
        {"none", always, open_none_display},
    };
    return drivers;
}

const DisplayDriver *find_display_driver(const std::string &name) {
    for (const DisplayDriver &d : display_drivers())
        if (name == d.name) return &d;
    return nullptr;
}

bool is_known_display_name(const std::string &name) {
    return name == "window" || name == "terminal" || name == "none";
}

}  // namespace vga
