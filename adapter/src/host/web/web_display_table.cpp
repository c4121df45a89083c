// The displays of a page: the canvas, and none (a run whose picture goes
// nowhere). Adding one: its room, and one line here.
#include "contracts/display.h"

namespace vga {

std::unique_ptr<Display> open_web_display(const Settings &settings, std::string &why_not);
std::unique_ptr<Display> open_none_display(const Settings &settings, std::string &why_not);

const std::vector<DisplayEntry> &display_table() {
    static const std::vector<DisplayEntry> table = {
        {"web", open_web_display},
        {"none", open_none_display},
    };
    return table;
}

}  // namespace vga
