// A display by its name in the table of the build (display_table.cpp for a
// Linux process, web/web_display_table.cpp for a page), and the names for
// a message that lists them.
#include "contracts/display.h"

namespace vga {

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
