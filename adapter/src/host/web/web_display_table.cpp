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

const DisplayEntry *find_display(const std::string &name) {
    for (const DisplayEntry &d : display_table())
        if (name == d.name) return &d;
    return nullptr;
}

std::string display_names() {
    std::string names;
    for (const DisplayEntry &d : display_table()) {
        if (!names.empty()) names += ", ";
        names += d.name;
    }
    return names;
}

}  // namespace vga
