// The table of displays: one entry per name, each either opening its
// display or saying in one line why not.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

#include "contracts/display.h"

namespace {

using namespace vga;

TEST(DisplayTable, NamesAreUniqueFoundByNameAndListedBestFirst) {
    std::set<std::string> seen;
    for (const DisplayEntry &d : display_table()) {
        EXPECT_TRUE(seen.insert(d.name).second) << d.name;
        EXPECT_EQ(find_display(d.name), &d);
    }
    EXPECT_EQ(display_names(), "window, terminal, none");
    EXPECT_EQ(find_display("screen"), nullptr);
    EXPECT_EQ(find_display(""), nullptr);
    EXPECT_EQ(find_display("Window"), nullptr);
}

// The one that can always be had, and the window where this build has none
// or no display server answers: an answer either way, never a silent null.
TEST(DisplayTable, EveryEntryOpensOrSaysWhyNot) {
    std::string why_not;
    const Settings settings;
    EXPECT_NE(find_display("none")->open(settings, why_not), nullptr) << why_not;

    // No display server in the settings: the environment read at start-up is
    // what counts, whatever the process's environment says now.
    why_not.clear();
    EXPECT_EQ(find_display("window")->open(settings, why_not), nullptr);
#ifdef VGA_HAVE_WINDOW
    EXPECT_NE(why_not.find("no display server"), std::string::npos) << why_not;
#else
    EXPECT_EQ(why_not, "this build has no window display");
#endif
    EXPECT_EQ(why_not.find('\n'), std::string::npos);
}

}  // namespace
