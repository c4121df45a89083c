// The window's title as a narrow title bar shows it: the program's name
// first, then every host key, short enough that a window manager at the
// window's smallest width does not cut the keys out of its middle; plain
// ASCII (see window_setup.cpp).
#include <gtest/gtest.h>

#include <string>

#include "host/window/sdl_video.h"
#include "host/window/window_setup.h"

namespace {

using namespace vga;

TEST(WindowTitle, TheNameFirstThenEveryKeyInFortyCharacters) {
    const std::string name = program_name();
    ASSERT_FALSE(name.empty());
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "running");
        const std::string title = window_title(paused);
        EXPECT_EQ(title.rfind(name, 0), 0u) << title;
        EXPECT_LE(title.size() - name.size(), 40u) << title;
        for (char c : title) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << title;
    }
    const std::string running = window_title(false);
    for (const char *key : {"F1 ", "F10 ", "F11 ", "F12 "}) EXPECT_NE(running.find(key), std::string::npos) << key;
    EXPECT_NE(window_title(true).find("PAUSED"), std::string::npos);
}

}  // namespace
