// The one table of displays. Adding a display: its room, and one line here.
#include "contracts/display.h"

namespace vga {

// Each display's entry point, in its own room.
std::unique_ptr<Display> open_window_display(const Settings &settings, std::string &why_not);
std::unique_ptr<Display> open_terminal_display(const Settings &settings, std::string &why_not);
std::unique_ptr<Display> open_none_display(const Settings &settings, std::string &why_not);

namespace {

#ifndef VGA_HAVE_WINDOW
std::unique_ptr<Display> no_window_display(const Settings &, std::string &why_not) {
    why_not = "this build has no window display";
    return nullptr;
}
#endif

}  // namespace

const std::vector<DisplayEntry> &display_table() {
    static const std::vector<DisplayEntry> table = {
#ifdef VGA_HAVE_WINDOW
        {"window", open_window_display},
#else
        {"window", no_window_display},
#endif
        {"terminal", open_terminal_display},
        {"none", open_none_display},
    };
    return table;
}

}  // namespace vga
