// The hand-over slot between the program's thread and a display's own.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "contracts/latest_frame.h"

namespace {

using namespace vga;

struct Source {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(kMode13Pixels);
    uint8_t dac[256][3] = {};
    Picture with(uint8_t fill, uint8_t border = 0) {
        std::fill(pixels.begin(), pixels.end(), fill);
        dac[fill][0] = fill & 63;
        return Picture{pixels.data(), dac, border};
    }
};

TEST(LatestFrame, TheNewestPictureWinsAndOnlyAnEmptySlotAsksForAWakeUp) {
    LatestFrame slot;
    Source s;
    std::unique_ptr<FrameCopy> got;
    EXPECT_FALSE(slot.take(got));

    EXPECT_TRUE(slot.put(s.with(1)));    // empty: wake the display
    EXPECT_FALSE(slot.put(s.with(2)));   // already waiting: no second wake, the 1 is dropped
    EXPECT_FALSE(slot.put(s.with(3, 9)));
    EXPECT_EQ(slot.dropped(), 2u);
    s.with(77);   // the source changes after the hand-over: the copy does not

    ASSERT_TRUE(slot.take(got));
    EXPECT_EQ(got->pixels[0], 3);
    EXPECT_EQ(got->pixels[kMode13Pixels - 1], 3);
    EXPECT_EQ(got->dac[3][0], 3);
    EXPECT_EQ(got->border, 9);
    EXPECT_FALSE(slot.take(got));        // nothing new
    EXPECT_EQ(got->pixels[0], 3);        // and what was taken stays

    EXPECT_TRUE(slot.put(s.with(4)));    // emptied by the take: wake again
    ASSERT_TRUE(slot.take(got));
    EXPECT_EQ(got->pixels[100], 4);
}

TEST(LatestFrame, AReaderNeverSeesAHalfCopiedPicture) {
    LatestFrame slot;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        Source s;
        for (int n = 0; n < 3000; n++) slot.put(s.with((uint8_t)n));
        done = true;
    });
    std::unique_ptr<FrameCopy> got;
    int taken = 0;
    for (;;) {
        const bool finished = done;
        if (!slot.take(got)) {
            if (finished) break;
            continue;
        }
        taken++;
        const uint8_t v = got->pixels[0];
        for (int i = 0; i < kMode13Pixels; i += 997) ASSERT_EQ(got->pixels[i], v);
        ASSERT_EQ(got->pixels[kMode13Pixels - 1], v);
    }
    writer.join();
    EXPECT_GT(taken, 0);
}

}  // namespace
