// The BIOS and DOS services that old programs call, on a machine of the
// test's own: the video BIOS's pixels and DAC (its text services:
// device/bios_text_test.cpp); the
// keyboard BIOS and getch on the keyboard buffer, fed the way each display
// feeds it; DOS's output; and a request not served, which leaves the
// registers alone and is named in the run's figures.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <deque>

#include "adapter/machine_fixture.h"

namespace {

using namespace vga;

CpuRegs regs(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    CpuRegs r;
    r.eax = ax, r.ebx = bx, r.ecx = cx, r.edx = dx;
    return r;
}

// ES:DX naming a host buffer, split as FP_SEG / FP_OFF split it.
void point_es_dx(CpuRegs &r, const void *p) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    r.es_base = a & ~(uintptr_t)0xFFFF;
    r.edx = (uint32_t)(a & 0xFFFF);
}

TEST(VideoBiosServices, PixelsAreWrittenAndReadInMode13OnlyAndOnTheScreenOnly) {
    TestMachine t;
    CpuRegs text = regs(0x0C05, 0, 10, 10);
    EXPECT_FALSE(t.m->interrupt(0x10, text));   // text mode has no pixels
    t.bios(0x00, 0x13);
    for (auto [x, y, colour] : {std::tuple{0, 0, 7}, {319, 199, 200}, {160, 100, 1}}) {
        CpuRegs w = regs((uint16_t)(0x0C00 | colour), 0, (uint16_t)x, (uint16_t)y);
        EXPECT_TRUE(t.m->interrupt(0x10, w));
        EXPECT_EQ(t.memory[y * 320 + x], colour);
        CpuRegs r = regs(0x0D00, 0, (uint16_t)x, (uint16_t)y);
        EXPECT_TRUE(t.m->interrupt(0x10, r));
        EXPECT_EQ(r.al(), colour);
        EXPECT_EQ(r.ah(), 0x0D);
    }
    const std::vector<uint8_t> before = t.memory;
    CpuRegs off = regs(0x0C09, 0, 320, 0);
    EXPECT_TRUE(t.m->interrupt(0x10, off));
    off = regs(0x0C09, 0, 0, 200);
    EXPECT_TRUE(t.m->interrupt(0x10, off));
    EXPECT_EQ(t.memory, before);
}

TEST(VideoBiosServices, DacEntriesOneAtATimeAndInBlocksFromEsDx) {
    TestMachine t;
    t.bios(0x00, 0x13);
    CpuRegs one = regs(0x1010, 7, 0x2A15, 0x3F00);   // BX index, DH red, CH green, CL blue
    EXPECT_TRUE(t.m->interrupt(0x10, one));
    EXPECT_EQ(t.m->dac().entries()[7][0], 0x3F);
    EXPECT_EQ(t.m->dac().entries()[7][1], 0x2A);
    EXPECT_EQ(t.m->dac().entries()[7][2], 0x15);
    CpuRegs read = regs(0x1015, 7);
    EXPECT_TRUE(t.m->interrupt(0x10, read));
    EXPECT_EQ(read.dh(), 0x3F);
    EXPECT_EQ(read.ch(), 0x2A);
    EXPECT_EQ(read.cl(), 0x15);

    // A block that runs past 255 wraps to 0, as it does through the ports;
    // components keep their low 6 bits.
    uint8_t table[4 * 3];
    for (int i = 0; i < 12; i++) table[i] = (uint8_t)(0x40 | i);
    CpuRegs set = regs(0x1012, 254, 4);
    point_es_dx(set, table);
    EXPECT_TRUE(t.m->interrupt(0x10, set));
    for (int e = 0; e < 4; e++)
        for (int c = 0; c < 3; c++) EXPECT_EQ(t.m->dac().entries()[(254 + e) & 0xFF][c], e * 3 + c) << e;
    uint8_t back[4 * 3] = {};
    CpuRegs get = regs(0x1017, 254, 4);
    point_es_dx(get, back);
    EXPECT_TRUE(t.m->interrupt(0x10, get));
    for (int i = 0; i < 12; i++) EXPECT_EQ(back[i], i);

    // A block whose ES:DX names the first megabyte outside video memory is
    // read from the PC's memory there: 0000:0100 is the vector of int 0x40,
    // F000:FF53 as the BIOS leaves it (53 FF 00 F0).
    CpuRegs low = regs(0x1012, 0, 1, 0x0100);
    EXPECT_TRUE(t.m->interrupt(0x10, low));
    EXPECT_EQ(t.m->dac().entries()[0][0], 0x53 & 0x3F);
    EXPECT_EQ(t.m->dac().entries()[0][1], 0xFF & 0x3F);
    EXPECT_EQ(t.m->dac().entries()[0][2], 0x00);
}

TEST(DosServices, CharacterAndDollarStringGoToTheConsole) {
    TestMachine t;
    testing::internal::CaptureStdout();
    CpuRegs ch = regs(0x0200, 0, 0, 'A');
    EXPECT_TRUE(t.m->interrupt(0x21, ch));
    static const char text[] = "left$ right";
    CpuRegs str = regs(0x0900);
    str.ds_base = reinterpret_cast<uintptr_t>(text) & ~(uintptr_t)0xFFFF;
    str.edx = (uint32_t)(reinterpret_cast<uintptr_t>(text) & 0xFFFF);
    EXPECT_TRUE(t.m->interrupt(0x21, str));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Aleft");
    // With no segment given, DX alone points into the first 64 KiB, where
    // nothing is: not served.
    CpuRegs bare = regs(0x0900, 0, 0, 0x1234);
    EXPECT_FALSE(t.m->interrupt(0x21, bare));
}

// A string that runs on past a 64 KiB boundary of its address (where a
// buffer on the stack can fall) is printed whole.
TEST(DosServices, DollarStringAcrossA64KiBBoundaryIsPrintedWhole) {
    TestMachine t;
    alignas(65536) static char block[2 * 65536];
    char *text = block + 65536 - 3;
    std::memcpy(text, "across$", 7);
    CpuRegs str = regs(0x0900);
    str.ds_base = reinterpret_cast<uintptr_t>(text) & ~(uintptr_t)0xFFFF;
    str.edx = (uint32_t)(reinterpret_cast<uintptr_t>(text) & 0xFFFF);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(t.m->interrupt(0x21, str));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "across");
}

// Two pages: the first the test's to fill, the second never mapped for
// reading or writing, so a request that reads or writes past the first
// would fault there.
struct GuardedPage {
    size_t page = (size_t)sysconf(_SC_PAGESIZE);
    uint8_t *base = static_cast<uint8_t *>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    GuardedPage() { mprotect(base + page, page, PROT_NONE); }
    ~GuardedPage() { munmap(base, 2 * page); }
    // The last `n` bytes before the guard.
    uint8_t *tail(size_t n) { return base + page - n; }
};

void point_ds_dx(CpuRegs &r, const void *p) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    r.ds_base = a & ~(uintptr_t)0xFFFF;
    r.edx = (uint32_t)(a & 0xFFFF);
}

// Requests whose far pointer names host memory that is not there (the PC's
// text screen at B800, a string whose '$' never comes before the end of
// its mapping, a table in memory that may not be written) are not served,
// named in the run's figures with the reason, and fault nowhere.
TEST(UnservedCalls, RequestsPointingAtMemoryThatIsNotMappedAreNamedAndNotServed) {
    Settings s;
    s.stats = true;
    TestMachine t(make_virtual_clock(), s);
    t.bios(0x00, 0x13);
    GuardedPage guarded;
    std::memset(guarded.base, 'x', guarded.page);   // no '$' anywhere before the guard

    CpuRegs text_screen = regs(0x1017, 0, 256);
    text_screen.es_base = 0xB800u << 16;   // FP_SEG of MK_FP(0xB800, 0), as int86x gives it
    EXPECT_FALSE(t.m->interrupt(0x10, text_screen));
    CpuRegs table_runs_into_guard = regs(0x1012, 0, 256);
    point_es_dx(table_runs_into_guard, guarded.tail(3 * 255));
    EXPECT_FALSE(t.m->interrupt(0x10, table_runs_into_guard));
    mprotect(guarded.base, guarded.page, PROT_READ);
    CpuRegs read_only_table = regs(0x1017, 0, 1);
    point_es_dx(read_only_table, guarded.tail(3));
    EXPECT_FALSE(t.m->interrupt(0x10, read_only_table));
    EXPECT_EQ(guarded.tail(3)[0], 'x');
    CpuRegs readable_table = regs(0x1012, 0, 1);   // reading it is allowed
    point_es_dx(readable_table, guarded.tail(3));
    EXPECT_TRUE(t.m->interrupt(0x10, readable_table));

    t.bios(0x00, 0x03);
    for (size_t before_guard : {(size_t)1, (size_t)6, guarded.page}) {
        CpuRegs no_dollar = regs(0x0900);
        point_ds_dx(no_dollar, guarded.tail(before_guard));
        testing::internal::CaptureStdout();
        EXPECT_FALSE(t.m->interrupt(0x21, no_dollar)) << before_guard;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
    CpuRegs unmapped_string = regs(0x0900);
    point_ds_dx(unmapped_string, guarded.tail(0));   // the guard page itself
    EXPECT_FALSE(t.m->interrupt(0x21, unmapped_string));
    testing::internal::CaptureStderr();
    t.m->shutdown();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("int 0x10 AX=0x1017 (ES:DX names memory that is not mapped) (2 times), "
                       "int 0x10 AX=0x1012 (ES:DX names memory that is not mapped) (once), "
                       "int 0x21 AH=0x09 (no '$' before the end of mapped memory) (3 times), "
                       "int 0x21 AH=0x09 (DS:DX names memory that is not mapped) (once)"),
              std::string::npos)
        << err;
}

TEST(DosServicesDeathTest, EndProgramExitsWithAl) {
    EXPECT_EXIT(
        {
            TestMachine t;
            CpuRegs end = regs(0x4C07);
            t.m->interrupt(0x21, end);
        },
        testing::ExitedWithCode(7), "");
}

TEST(UnservedCalls, LeaveTheRegistersAsTheyCameAndAreNamedOnceEachWithACount) {
    Settings s;
    s.stats = true;
    TestMachine t(make_virtual_clock(), s);
    const struct {
        uint8_t number;
        uint16_t ax;
    } asked[] = {{0x10, 0x4F02}, {0x10, 0x4F02}, {0x10, 0x1130}, {0x33, 0x0050}, {0x21, 0x3D00}, {0x10, 0x0011},
                 {0x16, 0x0500}};
    for (const auto &a : asked) {
        CpuRegs r = regs(a.ax, 0x1234, 0x5678, 0x9ABC);
        r.esi = 0x1111, r.edi = 0x2222, r.flags = 0x41;
        const CpuRegs before = r;
        EXPECT_FALSE(t.m->interrupt(a.number, r)) << std::hex << a.ax;
        EXPECT_EQ(0, std::memcmp(&before, &r, sizeof r)) << std::hex << a.ax;
    }
    EXPECT_EQ(t.m->bios().mode(), 0x03);   // mode 0x11 is not one this adapter has
    testing::internal::CaptureStderr();
    t.m->shutdown();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("vga: BIOS and DOS calls not served: int 0x10 AX=0x4F02 (2 times), int 0x10 AX=0x1130 (no such font) (once)"
                       ", int 0x33 AX=0x0050 (once), int 0x21 AH=0x3D (once), int 0x10 AH=0x00 "
                       "(a mode this adapter does not have) (once), int 0x16 AH=0x05 (once)\n"),
              std::string::npos)
        << err;
}

TEST(UnservedCalls, ARunThatAskedForNothingMissingSaysNothingOfThem) {
    Settings s;
    s.stats = true;
    TestMachine t(make_virtual_clock(), s);
    t.bios(0x00, 0x13);
    testing::internal::CaptureStderr();
    t.m->shutdown();
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("not served"), std::string::npos);
}

// A display that hands over the key presses a test scripts: some as the
// window does (named in the host events, at a poll), some as the terminal
// does (waiting in the host's input until read).
class ScriptedKeys final : public Display {
public:
    void show(const Picture &) override {}
    HostEvents poll() override {
        HostEvents e;
        if (!window_keys.empty()) {
            e.key = true;
            e.keys.push_back(window_keys.front());
            window_keys.pop_front();
        }
        return e;
    }
    bool key_waiting() override { return !console_keys.empty(); }
    bool take_waiting_key(uint16_t &code) override {
        if (console_keys.empty()) return false;
        code = console_keys.front();
        console_keys.pop_front();
        return true;
    }
    std::deque<uint16_t> window_keys, console_keys;
};

struct KeyMachine {
    ScriptedKeys *keys;
    TestMachine t;
    explicit KeyMachine(Settings s = {}, ScriptedKeys *k = new ScriptedKeys)
        : keys(k), t(make_virtual_clock(), s, nullptr, std::unique_ptr<Display>(k)) {}
};

TEST(Getch, TakesTheKeyKbhitReportsAndLeavesNoneBehindFromEachSource) {
    for (const bool window : {true, false}) {
        SCOPED_TRACE(window ? "window" : "terminal");
        KeyMachine k;
        (window ? k.keys->window_keys : k.keys->console_keys) = {0x1E61 /* a */, 0x011B /* Esc */};
        while (!k.t.m->kbhit()) {
        }
        EXPECT_EQ(k.t.m->getch(), 'a');
        EXPECT_TRUE(k.t.m->kbhit() || window);   // the window's next arrives at a later poll
        EXPECT_EQ(k.t.m->getch(), 0x1B);
        EXPECT_FALSE(k.t.m->kbhit());
        EXPECT_FALSE(k.t.m->kbhit());
    }
}

TEST(Getch, AKeyWithoutACharacterGivesZeroThenItsScanCode) {
    // Scan codes of both halves: F11 and F12 (0x85, 0x86) and Alt+Home
    // (0x97) are the extended keyboard's own, above 0x7F.
    const struct {
        uint16_t code;
        int first, then;
        const char *key;
    } cases[] = {
        {0x4800, 0, 0x48, "up"},      {0x3B00, 0, 0x3B, "F1"},   {0x2000, 0, 0x20, "Alt+D"},
        {0x8500, 0, 0x85, "F11"},     {0x8600, 0, 0x86, "F12"},  {0x9700, 0, 0x97, "Alt+Home"},
        {0x0E08, 8, -1, "backspace"},
    };
    KeyMachine k;
    for (const auto &c : cases) k.keys->console_keys.push_back(c.code);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(k.t.m->getch(), c.first);
        if (c.then < 0) continue;
        EXPECT_TRUE(k.t.m->kbhit());   // the scan code waits
        EXPECT_EQ(k.t.m->getch(), c.then);
    }
    EXPECT_FALSE(k.t.m->kbhit());
}

TEST(Getch, VgaKeyAfterGivesEscapeAndAnotherAsManyRefreshesAfterEachIsRead) {
    Settings s;
    s.key_after = 3;
    KeyMachine k(s);
    EXPECT_EQ(k.t.m->getch(), 0x1B);
    EXPECT_EQ(k.t.m->refreshes(), 3u);
    EXPECT_FALSE(k.t.m->kbhit());
    EXPECT_EQ(k.t.m->getch(), 0x1B);
    EXPECT_EQ(k.t.m->refreshes(), 6u);
    // A program that only polls never reads it away: one key, for good.
    while (!k.t.m->kbhit()) {
    }
    EXPECT_EQ(k.t.m->refreshes(), 9u);
    for (int i = 0; i < 100000; i++) ASSERT_TRUE(k.t.m->kbhit());
}

TEST(KeyboardBios, ReadWaitsAndTakesLookLeavesTheKeyAndSetsZeroWhenThereIsNone) {
    KeyMachine k;
    CpuRegs look = regs(0x0100);
    EXPECT_TRUE(k.t.m->interrupt(0x16, look));
    EXPECT_TRUE(look.flags & CpuRegs::kZero);
    k.keys->console_keys = {0x4B00 /* left */, 0x2C7A /* z */};
    for (uint16_t ah : {0x0100, 0x1100}) {
        // From zeroed flags, and from a register block used again as DOS
        // programs do (DJGPP's __dpmi_regs): the zero flag still set by the
        // look before that found nothing, the carry beside it kept.
        for (const uint32_t before : {0u, CpuRegs::kZero | CpuRegs::kCarry}) {
            SCOPED_TRACE(before);
            look = regs(ah);
            look.flags = before;
            EXPECT_TRUE(k.t.m->interrupt(0x16, look));
            EXPECT_FALSE(look.flags & CpuRegs::kZero);
            EXPECT_EQ(look.flags & CpuRegs::kCarry, before & CpuRegs::kCarry);
            EXPECT_EQ(look.ax(), 0x4B00);
        }
    }
    CpuRegs read = regs(0x0000);
    EXPECT_TRUE(k.t.m->interrupt(0x16, read));
    EXPECT_EQ(read.ax(), 0x4B00);
    read = regs(0x1000);
    EXPECT_TRUE(k.t.m->interrupt(0x16, read));
    EXPECT_EQ(read.ax(), 0x2C7A);
    EXPECT_FALSE(k.t.m->kbhit());
    // A read with nothing waiting waits for the next key.
    k.keys->window_keys = {0x1C0D};
    read = regs(0x0000);
    EXPECT_TRUE(k.t.m->interrupt(0x16, read));
    EXPECT_EQ(read.ax(), 0x1C0D);
}

TEST(KeyBuffer, HoldsFifteenKeysAsThePcDoesAndDropsTheNext) {
    KeyBuffer b;
    for (uint16_t i = 0; i < 15; i++) EXPECT_TRUE(b.push(i));
    EXPECT_FALSE(b.push(99));
    for (uint16_t i = 0; i < 15; i++) EXPECT_EQ(b.pop(), i);
    EXPECT_TRUE(b.empty());
}

}  // namespace
