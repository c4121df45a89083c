// The bus's port map: each port goes to the device that claims it, the rest
// float high, and no port can be claimed twice.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "device/ports.h"

namespace {

using namespace vga;

// A device with one read-write port, one read-only and one write-only.
struct Latch {
    uint8_t value = 0x42;
    std::vector<uint64_t> write_times;
    PortTable ports() {
        return {
            {0x300, [this](uint64_t) { return value; }, [this](uint8_t v, uint64_t t) { value = v, write_times.push_back(t); }},
            {0x301, [this](uint64_t t) { return (uint8_t)t; }, nullptr},
            {0x302, nullptr, [this](uint8_t v, uint64_t) { value = (uint8_t)~v; }},
        };
    }
};

TEST(PortMap, EachPortReachesItsDeviceAndTheRestFloatHigh) {
    Latch latch;
    PortMap map;
    map.claim(latch.ports());

    EXPECT_EQ(map.read(0x300, 1), 0x42);
    map.write(0x300, 0x17, 9);
    EXPECT_EQ(map.read(0x300, 10), 0x17);
    EXPECT_EQ(latch.write_times, std::vector<uint64_t>{9});
    EXPECT_EQ(map.read(0x301, 77), 77);      // the access's time reaches the device
    map.write(0x301, 0x99, 11);              // read-only: the write is lost
    EXPECT_EQ(latch.value, 0x17);
    EXPECT_EQ(map.read(0x302, 12), 0xFF);    // write-only: reads float
    map.write(0x302, 0x0F, 13);
    EXPECT_EQ(latch.value, 0xF0);

    for (uint16_t unclaimed : {0x000, 0x2FF, 0x303, 0x3DA, 0xFFFF}) {
        EXPECT_EQ(map.read(unclaimed, 14), kFloatingBus) << unclaimed;
        map.write(unclaimed, 0x00, 15);
    }
    EXPECT_EQ(latch.value, 0xF0);
}

TEST(PortMap, APortClaimedTwiceIsRefused) {
    Latch a, b;
    PortMap map;
    map.claim(a.ports());
    EXPECT_THROW(map.claim(b.ports()), std::logic_error);
    EXPECT_THROW(map.claim({{0x500, nullptr, nullptr}, {0x500, nullptr, nullptr}}), std::logic_error);
}

}  // namespace
