// Loading and reading the DAC, single entries, one grey level for all, raw
// ports and the retrace wait, through the process's adapter on the virtual
// clock.
#include <gtest/gtest.h>

#include "device/timing.h"
#include "palette_fixture.h"

namespace {

using vga::kDotsPerFrame;
using vga::kRetraceEnd;
using vga::kRetraceStart;
using Ev = vga::TraceEvent;

// The second table runs downwards, 63, 62, 61 for entry 0 and 0, 63, 62 for entry 63, so
// neighbouring entries and the components within one all differ and a shift or swap would show.
TEST(SetPal, GetPalGivesBackWhatSetPalLoaded) {
    for (const Palette &p : {spread_palette(), palette_of([](int e, int c) { return (uint8_t)(63 - (e + c) % 64); })}) {
        SetPal(p.data());
        EXPECT_EQ(dac_now(), p);
        Palette back;
        // 0xAA is above the 6-bit range, so a byte that GetPal failed to fill cannot pass for a
        // colour.
        back.fill(0xAA);
        GetPal(back.data());
        EXPECT_EQ(back, p);
    }
}

// The log is made before the two calls, so it holds just their four events in order. A block event
// carries its byte count as its value: 256 entries of 3 components make 768.
TEST(SetPal, EachIsOneIndexWriteAndOneBlockOfTheWholeTable) {
    const Palette p = spread_palette();
    Palette back;
    PortLog log;
    SetPal(p.data());
    GetPal(back.data());
    ASSERT_EQ(log.events.size(), 4u);
    const Ev &wi = log.events[0], &out = log.events[1], &ri = log.events[2], &in = log.events[3];
    EXPECT_TRUE(wi.kind == Ev::Out && wi.port == 0x3C8 && wi.value == 0);
    EXPECT_TRUE(out.kind == Ev::OutBlock && out.port == 0x3C9 && out.value == 768);
    EXPECT_TRUE(ri.kind == Ev::Out && ri.port == 0x3C7 && ri.value == 0);
    EXPECT_TRUE(in.kind == Ev::InBlock && in.port == 0x3C9 && in.value == 768);
}

// A transfer left half way by someone else does not shift the table: each
// starts by setting its index, which restarts the component counter.
TEST(SetPal, StartsCleanAfterAHalfFinishedTransfer) {
    const Palette p = spread_palette();
    // One of entry 7's three components is written and two are still owed. If SetPal did not set
    // the index again, the table's first byte would land as entry 7's green.
    Outportb(0x3C8, 7);
    Outportb(0x3C9, 1);
    SetPal(p.data());
    EXPECT_EQ(dac_now(), p);
    // The same on the reading side: entry 9 is left after its red, so GetPal has to set the read
    // index itself.
    Outportb(0x3C7, 9);
    Inportb(0x3C9);
    Palette back;
    GetPal(back.data());
    EXPECT_EQ(back, p);
}

TEST(SetCol, ChangesThatEntryOnly) {
    const Palette p = spread_palette();
    // Both ends of the table are among the entries; for 255 the last byte changed is 3 * 255 + 2 =
    // 767.
    for (uint8_t entry : {0, 5, 128, 255}) {
        SetPal(p.data());
        SetCol(entry, 63, 0, 0);
        Palette back;
        GetPal(back.data());
        Palette want = p;
        want[3 * entry] = 63;
        want[3 * entry + 1] = 0;
        want[3 * entry + 2] = 0;
        EXPECT_EQ(back, want) << "entry " << (int)entry;
    }
}

TEST(SetCol, WritesTheIndexAndThreeComponentsDirectly) {
    PortLog log;
    SetCol(5, 10, 20, 30);
    ASSERT_EQ(log.events.size(), 4u);
    const uint32_t want[4][2] = {{0x3C8, 5}, {0x3C9, 10}, {0x3C9, 20}, {0x3C9, 30}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(log.events[i].kind, Ev::Out);
        EXPECT_EQ(log.events[i].port, want[i][0]);
        EXPECT_EQ(log.events[i].value, want[i][1]);
    }
}

// Values above 63 reach the DAC unchanged, which keeps their low 6 bits.
TEST(DelPal, SetsEveryEntryToTheGreyLevel) {
    const struct {
        // For example 100 - 64 = 36, and 255 keeps its low six bits, 63.
        uint8_t col, kept;
    } cases[] = {{0, 0}, {63, 63}, {21, 21}, {100, 36}, {255, 63}};
    for (const auto &c : cases) {
        // Loaded anew for each case, so an entry that DelPal skipped would still show the spread
        // colours.
        SetPal(spread_palette().data());
        DelPal(c.col);
        Palette back;
        GetPal(back.data());
        Palette want;
        want.fill(c.kept);
        EXPECT_EQ(back, want) << "DelPal(" << (int)c.col << ")";
    }
}

TEST(DelPal, WritesTheIndexAnewBeforeEveryEntry) {
    PortLog log;
    DelPal(42);
    // Four writes for each of 256 entries, the index and three components; entry 10's begin at
    // event 40.
    ASSERT_EQ(log.events.size(), 1024u);
    for (int a = 0; a < 256; a++) {
        const Ev *e = &log.events[4 * a];
        EXPECT_TRUE(e[0].kind == Ev::Out && e[0].port == 0x3C8 && e[0].value == (uint32_t)a) << a;
        for (int c = 1; c <= 3; c++)
            EXPECT_TRUE(e[c].kind == Ev::Out && e[c].port == 0x3C9 && e[c].value == 42) << a;
    }
}

TEST(Ports, OutportbAndInportbReachThePortNamed) {
    PortLog log;
    Outportb(0x3C8, 9);
    EXPECT_EQ(Inportb(0x3C8), 9);      // the DAC write index reads back
    EXPECT_EQ(Inportb(0x3C7), 0);      // write state
    Outportb(0x3C7, 0);
    EXPECT_EQ(Inportb(0x3C7), 3);      // read state
    EXPECT_EQ(Inportb(0x80), 0xFF);    // nothing answers there
    // The log must show 0xFFFF below, so the port may not be sign-extended on its way.
    Outportb((int16_t)0xFFFF, 1);      // the top of the port space is a negative int16
    ASSERT_EQ(log.events.size(), 7u);
    EXPECT_EQ(log.events[0].port, 0x3C8);
    EXPECT_EQ(log.events[5].port, 0x80);
    EXPECT_EQ(log.events[6].kind, Ev::Out);
    EXPECT_EQ(log.events[6].port, 0xFFFF);
    EXPECT_EQ(log.events[6].value, 1u);
}

uint64_t in_frame(uint64_t t) { return t % kDotsPerFrame; }

TEST(WaitVR, ReturnsAtTheLeadingEdgeOfARetrace) {
    for (int i = 0; i < 5; i++) {
        WaitVR();
        const uint64_t t = in_frame(vga::machine().now());
        EXPECT_GE(t, kRetraceStart);
        // The clock moves in steps, so the return may come slightly after the edge, but less than
        // two steps.
        EXPECT_LT(t, kRetraceStart + 2 * vga::kVirtualStep);
    }
}

TEST(WaitVR, CalledInsideARetraceWaitsForTheNextOne) {
    WaitVR();
    const uint64_t frame = vga::machine().now() / kDotsPerFrame;
    // Without this the second call could start after the retrace and test the ordinary wait
    // instead.
    ASSERT_LT(in_frame(vga::machine().now()), kRetraceEnd);   // still inside it
    WaitVR();
    const uint64_t t = vga::machine().now();
    EXPECT_EQ(t / kDotsPerFrame, frame + 1);
    EXPECT_GE(in_frame(t), kRetraceStart);
}

TEST(WaitVR, CalledBetweenRetracesWaitsForTheComingOne) {
    WaitVR();
    // The reads of port 0x80 that follow serve only to move the virtual clock on, until the
    // retrace is well over.
    const uint64_t frame = vga::machine().now() / kDotsPerFrame;
    while (in_frame(vga::machine().now()) < kRetraceEnd + 10 * vga::kVirtualStep) Inportb(0x80);
    WaitVR();
    EXPECT_EQ(vga::machine().now() / kDotsPerFrame, frame + 1);
}

TEST(WaitVR, PacesOneCallPerRefresh) {
    // Starts the count at a retrace edge; the log is opened after it, so both counts cover the
    // same 70 waits.
    WaitVR();
    const uint64_t before = vga::machine().refreshes();
    PortLog log;
    for (int i = 0; i < 70; i++) WaitVR();
    EXPECT_EQ(vga::machine().refreshes() - before, 70u);
    EXPECT_EQ(log.retraces_begun(), 70);
}

}  // namespace
