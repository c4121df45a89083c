/*
 * Checks how parse_settings turns named variables into a Settings value, or into an error message.
 * The variables come from a map written in each test, so the outcome does not depend on the
 * environment the tests run in. The parse helper wraps that map as the lookup callback and passes
 * the result and the error straight back. Tests of accepted input assert that parsing succeeded
 * before they read the fields, while the rejected inputs are one table of settings and the message
 * text each must produce.
 */
#include <gtest/gtest.h>

#include <map>

#include "contracts/settings.h"

namespace {

using namespace vga;

// A name missing from the map is answered with nullptr, which keeps an unset variable distinct
// from one set to an empty string. The pointers given out lead into env's own strings, so they
// hold only while the map lives; most callers pass a temporary that is gone once the statement
// ends.
bool parse(const std::map<std::string, std::string> &env, Settings &s, std::string &error) {
    return parse_settings(
        [&](const char *name) -> const char * {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        },
        s, error);
}

TEST(Settings, DefaultsWhenNothingIsSet) {
    Settings s;
    std::string error;
    ASSERT_TRUE(parse({}, s, error));
    EXPECT_EQ(s.display, "");
    EXPECT_EQ(s.clock, ClockKind::Real);
    EXPECT_EQ(s.record, "");
    // Unset has to stay distinct from 0, which is itself an accepted value for this setting.
    EXPECT_FALSE(s.key_after.has_value());
    EXPECT_FALSE(s.stats);
    EXPECT_FALSE(s.integer_scale);
    EXPECT_FALSE(s.record_exact_rate);
    EXPECT_EQ(s.record_format, "gif");
}

// The host's own variables are taken once, with the settings, for the
// displays and recordings to go by: none of them reads the environment.
TEST(Settings, TheHostsVariablesAreTakenWithThem) {
    Settings s;
    std::string error;
    ASSERT_TRUE(parse({{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}, {"SDL_VIDEODRIVER", "x11"},
                       {"DISPLAY", ":7"}, {"WAYLAND_DISPLAY", "wayland-1"}, {"TMPDIR", "/var/tmp"}},
                      s, error))
        << error;
    EXPECT_EQ(s.host.term, "xterm-256color");
    EXPECT_EQ(s.host.colorterm, "truecolor");
    EXPECT_EQ(s.host.sdl_videodriver, "x11");
    // Filled from DISPLAY, and separate from s.display, which VGA_DISPLAY sets.
    EXPECT_EQ(s.host.x_display, ":7");
    EXPECT_EQ(s.host.wayland_display, "wayland-1");
    EXPECT_EQ(s.host.tmpdir, "/var/tmp");
}

TEST(Settings, GoodValues) {
    Settings s;
    std::string error;
    ASSERT_TRUE(parse({{"VGA_DISPLAY", "none"}, {"VGA_CLOCK", "virtual"}, {"VGA_RECORD", "a.gif"},
                       {"VGA_KEY_AFTER", "41"}, {"VGA_STATS", "1"}, {"VGA_SCALE", "integer"},
                       {"VGA_RECORD_RATE", "exact"}, {"VGA_RECORD_FORMAT", "mp4"}},
                      s, error));
    EXPECT_EQ(s.display, "none");
    EXPECT_EQ(s.clock, ClockKind::Virtual);
    EXPECT_EQ(s.record, "a.gif");
    EXPECT_EQ(s.key_after, 41u);
    EXPECT_TRUE(s.stats);
    EXPECT_TRUE(s.integer_scale);
    EXPECT_TRUE(s.record_exact_rate);
    EXPECT_EQ(s.record_format, "mp4");
    for (const char *colours : {"24bit", "256", "16"}) {
        // The same s goes through every pass, so each value must replace the one parsed before it.
        ASSERT_TRUE(parse({{"VGA_TERMINAL_COLOURS", colours}}, s, error)) << colours;
        EXPECT_EQ(s.terminal_colours, colours);
    }
    for (const char *way : {"kitty", "sixel", "blocks"}) {
        ASSERT_TRUE(parse({{"VGA_TERMINAL_GRAPHICS", way}}, s, error)) << way;
        EXPECT_EQ(s.terminal_graphics, way);
    }
    // No earlier parse in this test names VGA_CONSOLE, so Auto is what an unset variable gives.
    ASSERT_TRUE(parse({}, s, error));
    EXPECT_EQ(s.console, ConsoleOutput::Auto);
    // Only the first entry spells out std::pair: the list's element type is deduced from it, and
    // the second entry's braces convert to that type.
    for (const auto &[name, console] : {std::pair{"screen", ConsoleOutput::Screen}, {"host", ConsoleOutput::Host}}) {
        ASSERT_TRUE(parse({{"VGA_CONSOLE", name}}, s, error)) << name;
        EXPECT_EQ(s.console, console);
    }
}

// Numbers are read by one rule in every setting: decimal digits, leading
// zeros allowed.
TEST(Settings, NumbersAreReadAlikeInEverySetting) {
    // The last entry is 2^64 - 1, the largest value a uint64_t holds; one more is refused as too
    // large in BadValuesAreOneClearLine.
    const std::pair<const char *, uint64_t> key_after[] = {{"0", 0}, {"05", 5}, {"0000", 0}, {"18446744073709551615", UINT64_MAX}};
    for (const auto &[text, value] : key_after) {
        Settings s;
        std::string error;
        ASSERT_TRUE(parse({{"VGA_KEY_AFTER", text}}, s, error)) << text << ": " << error;
        // An empty optional never equals a number, so "0" and "0000" must leave a value of 0 that
        // is present.
        EXPECT_EQ(s.key_after, value) << text;
    }
    const std::pair<const char *, bool> stats[] = {{"1", true}, {"01", true}, {"0", false}, {"00", false}};
    for (const auto &[text, value] : stats) {
        Settings s;
        std::string error;
        ASSERT_TRUE(parse({{"VGA_STATS", text}}, s, error)) << text << ": " << error;
        EXPECT_EQ(s.stats, value) << text;
        // The numeric forms, 1 included, leave the live line off; that takes the word live.
        EXPECT_FALSE(s.stats_live) << text;
    }
}

// live: the line at exit, and one a second before it.
TEST(Settings, StatsLiveAsksForBothLines) {
    Settings s;
    std::string error;
    ASSERT_TRUE(parse({{"VGA_STATS", "live"}}, s, error)) << error;
    EXPECT_TRUE(s.stats);
    EXPECT_TRUE(s.stats_live);
}

TEST(Settings, MouseStepsInTheirOrder) {
    Settings s;
    std::string error;
    // Steps may be parted by a space, a semicolon or a doubled space, which adds no empty step.
    // Two steps may share a refresh, as both at 3 do. Button letters are taken in either case and
    // combine as bits: L gives 1, rm gives 6, and no letters give 0.
    ASSERT_TRUE(parse({{"VGA_MOUSE", "3:10,20 3:10,20:L;40:319,199:rm  41:0,0"}}, s, error)) << error;
    // The loop below indexes four entries, so a wrong size has to end the test here.
    ASSERT_EQ(s.mouse_script.size(), 4u);
    const MouseStep want[] = {{3, 10, 20, 0}, {3, 10, 20, 1}, {40, 319, 199, 6}, {41, 0, 0, 0}};
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(s.mouse_script[i].refresh, want[i].refresh) << i;
        EXPECT_EQ(s.mouse_script[i].x, want[i].x) << i;
        EXPECT_EQ(s.mouse_script[i].y, want[i].y) << i;
        EXPECT_EQ(s.mouse_script[i].buttons, want[i].buttons) << i;
    }
}

TEST(Settings, BadValuesAreOneClearLine) {
    // Form is judged before size: a long run of digits is too large, but the same digits ending in
    // x are not a number. Mouse steps may not go back, so 9 after 10 fails, and separators alone
    // are an error, not an empty script.
    const std::pair<std::map<std::string, std::string>, std::string> cases[] = {
        {{{"VGA_CLOCK", "fast"}}, "VGA_CLOCK must be 'real' or 'virtual', not 'fast'"},
        {{{"VGA_KEY_AFTER", "-1"}}, "VGA_KEY_AFTER must be a number"},
        {{{"VGA_KEY_AFTER", "12x"}}, "VGA_KEY_AFTER must be a number"},
        {{{"VGA_KEY_AFTER", "99999999999999999999999"}}, "VGA_KEY_AFTER is too large: '99999999999999999999999'"},
        {{{"VGA_KEY_AFTER", "18446744073709551616"}}, "VGA_KEY_AFTER is too large"},
        {{{"VGA_KEY_AFTER", "99999999999999999999999x"}}, "VGA_KEY_AFTER must be a number"},
        {{{"VGA_STATS", "yes"}}, "VGA_STATS must be 1, 0 or live"},
        {{{"VGA_SCALE", "smooth"}}, "VGA_SCALE must be 'sharp' or 'integer', not 'smooth'"},
        {{{"VGA_RECORD_RATE", "fast"}}, "VGA_RECORD_RATE must be 'viewer' or 'exact', not 'fast'"},
        {{{"VGA_TERMINAL_COLOURS", "256color"}}, "VGA_TERMINAL_COLOURS must be 24bit, 256 or 16, not '256color'"},
        {{{"VGA_TERMINAL_COLOURS", "8"}}, "VGA_TERMINAL_COLOURS must be 24bit, 256 or 16"},
        {{{"VGA_TERMINAL_GRAPHICS", "Sixel"}}, "VGA_TERMINAL_GRAPHICS must be kitty, sixel or blocks, not 'Sixel'"},
        {{{"VGA_CONSOLE", "stdout"}}, "VGA_CONSOLE must be screen or host, not 'stdout'"},
        {{{"VGA_STATS", "2"}}, "VGA_STATS must be 1, 0 or live, not '2'"},
        {{{"VGA_STATS", "1x"}}, "VGA_STATS must be 1, 0 or live, not '1x'"},
        {{{"VGA_STATS", " 1"}}, "VGA_STATS must be 1, 0 or live"},
        {{{"VGA_STATS", "Live"}}, "VGA_STATS must be 1, 0 or live, not 'Live'"},
        {{{"VGA_KEY_AFTER", " 5"}}, "VGA_KEY_AFTER must be a number"},
        {{{"VGA_KEY_AFTER", "+5"}}, "VGA_KEY_AFTER must be a number"},
        {{{"VGA_MOUSE", "10:5"}}, "VGA_MOUSE's step '10:5' is not REFRESH:X,Y"},
        {{{"VGA_MOUSE", "10:5,6:X"}}, "VGA_MOUSE's step '10:5,6:X'"},
        {{{"VGA_MOUSE", "10:5,6:"}}, "VGA_MOUSE's step '10:5,6:'"},
        {{{"VGA_MOUSE", "10:1024,6"}}, "X below 1024"},
        {{{"VGA_MOUSE", "10:-1,6"}}, "VGA_MOUSE's step '10:-1,6'"},
        {{{"VGA_MOUSE", "10:5,6 9:5,6"}}, "VGA_MOUSE's step '9:5,6' comes before the step ahead of it"},
        {{{"VGA_MOUSE", " ; "}}, "VGA_MOUSE has no step"},
    };
    for (const auto &[env, message] : cases) {
        Settings s;
        std::string error;
        EXPECT_FALSE(parse(env, s, error)) << message;
        // The expected text may stand anywhere in the message, so a shortened entry such as "X
        // below 1024" checks only that part.
        EXPECT_NE(error.find(message), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

}  // namespace
