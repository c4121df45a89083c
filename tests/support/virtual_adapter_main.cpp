// Test main for code that runs on the process's own adapter: headless, on
// the virtual clock, so every run takes the same emulated time.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv) {
    setenv("VGA_DISPLAY", "none", 1);
    setenv("VGA_CLOCK", "virtual", 1);
    unsetenv("VGA_RECORD");
    unsetenv("VGA_KEY_AFTER");
    unsetenv("VGA_STATS");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
