// The table of displays: one entry per name, each either opening its
// display or saying in one line why not.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

#include "contracts/display.h"

namespace {

using namespace vga;

// Variables taken out of the environment for as long as it lives.
class EnvironmentWithout {
public:
    explicit EnvironmentWithout(std::initializer_list<const char *> names) {
        for (const char *name : names) {
            const char *v = getenv(name);
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
            unsetenv(name);
        }
    }
    ~EnvironmentWithout() {
        for (const auto &[name, value] : saved_)
            if (value) setenv(name.c_str(), value->c_str(), 1);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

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
    EXPECT_NE(find_display("none")->open(why_not), nullptr) << why_not;

    // No display server to be found.
    EnvironmentWithout no_server({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    why_not.clear();
    EXPECT_EQ(find_display("window")->open(why_not), nullptr);
#ifdef VGA_HAVE_WINDOW
    EXPECT_NE(why_not.find("no display server"), std::string::npos) << why_not;
#else
    EXPECT_EQ(why_not, "this build has no window display");
#endif
    EXPECT_EQ(why_not.find('\n'), std::string::npos);
}

}  // namespace
