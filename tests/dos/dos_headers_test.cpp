// The compatibility headers from C++, all in one file, on this process's own
// adapter (headless, virtual clock): the register views, far pointers, and
// video memory reached by number, by segment and by linear address, all the
// same memory as vga_memory().
#include <conio.h>
#include <dos.h>
#include <dpmi.h>
#include <go32.h>
#include <i86.h>
#include <mem.h>
#include <pc.h>
#include <sys/farptr.h>
#include <sys/movedata.h>
#include <sys/nearptr.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(DosHeaders, RegisterViewsShareTheirBytesAsOnTheX86) {
    union REGS r;
    std::memset(&r, 0, sizeof r);
    r.x.eax = 0x12345678;
    EXPECT_EQ(r.x.ax, 0x5678);
    EXPECT_EQ(r.w.ax, 0x5678);
    EXPECT_EQ(r.h.al, 0x78);
    EXPECT_EQ(r.h.ah, 0x56);
    r.h.bh = 0xAB;
    r.h.bl = 0xCD;
    EXPECT_EQ(r.x.bx, 0xABCD);
    r.w.dx = 0x0102;
    EXPECT_EQ(r.h.dh, 1);
    EXPECT_EQ(r.h.dl, 2);
    r.x.cflag = 1;
    EXPECT_EQ(r.w.cflag, 1u);

    __dpmi_regs d;
    std::memset(&d, 0, sizeof d);
    d.d.eax = 0xCAFE0013;
    EXPECT_EQ(d.x.ax, 0x0013);
    EXPECT_EQ(d.h.al, 0x13);
    d.x.bx = 0x0F0E;
    EXPECT_EQ(d.h.bh, 0x0F);
    EXPECT_EQ(d.d.ebx, 0x0F0Eu);
}

TEST(DosHeaders, FarPointersHoldTheHostAddressSplitIntoSegmentAndOffset) {
    static unsigned char buffer[10];
    unsigned char far *p = buffer + 3;
    EXPECT_EQ((unsigned char *)MK_FP(FP_SEG(p), FP_OFF(p)), p);
    EXPECT_LE(FP_OFF(p), 0xFFFFu);
    EXPECT_EQ(MK_FP(0xA000, 0x0005), (void *)0xA0000005UL);
}

TEST(DosHeaders, VideoMemoryByNumberIsTheSameMemoryAsVgaMemory) {
    const int mapped = vga_map_dos_addresses();
    uint8_t *const video = vga_memory();
    const struct {
        int bit;
        uintptr_t at;
    } places[] = {{1, 0xA0000}, {2, 0xA0000000}};
    int checked = 0;
    for (const auto &place : places) {
        if (!(mapped & place.bit)) continue;   // the host refused; the adapter said so on stderr
        unsigned char *by_number = reinterpret_cast<unsigned char *>(place.at);
        by_number[1234] = 0x5A;
        EXPECT_EQ(video[1234], 0x5A) << std::hex << place.at;
        video[65535] = 0xC3;
        EXPECT_EQ(by_number[65535], 0xC3) << std::hex << place.at;
        checked++;
    }
    if (!checked) GTEST_SKIP() << "this host refuses both mappings";
}

TEST(DosHeaders, SegmentAndLinearAccessReachVideoMemoryWhateverTheHostMapped) {
    uint8_t *const video = vga_memory();
    pokeb(0xA000, 100, 0x11);
    EXPECT_EQ(video[100], 0x11);
    poke(0xA000, 200, 0x3322);
    EXPECT_EQ(video[200], 0x22);
    EXPECT_EQ(video[201], 0x33);
    EXPECT_EQ(peek(0xA000, 200), 0x3322);
    pokeb(0xA100, 4, 0x44);   // A100:0004 is A000:1004
    EXPECT_EQ(video[0x1004], 0x44);

    _farpokeb(_dos_ds, 0xA0000 + 300, 0x55);
    EXPECT_EQ(video[300], 0x55);
    _farpokel(_dos_ds, 0xA0000 + 400, 0x01020304);
    EXPECT_EQ(_farpeekl(_dos_ds, 0xA0000 + 400), 0x01020304ul);
    EXPECT_EQ(video[400], 4);
    // The rest of the first megabyte is the PC's own memory, by linear
    // address and by segment alike; the BIOS data area says text mode 3.
    _farpokeb(_dos_ds, 0x7000, 0x77);
    EXPECT_EQ(_farpeekb(_dos_ds, 0x7000), 0x77);
    EXPECT_EQ(peekb(0x0700, 0x0000), 0x77);
    EXPECT_EQ(peekb(0x0040, 0x0049), 3);

    // A copy across the end of video memory goes on into the memory after
    // it, as on the PC, without wrapping round in video memory; one across
    // the end of the megabyte is cut there.
    std::vector<unsigned char> block(300, 0x66);
    video[0] = 0;
    dosmemput(block.data(), block.size(), 0xAFF00);
    EXPECT_EQ(video[0xFF00], 0x66);
    EXPECT_EQ(video[0xFFFF], 0x66);
    EXPECT_EQ(video[0], 0);
    EXPECT_EQ(_farpeekb(_dos_ds, 0xB0000 + 43), 0x66);
    EXPECT_EQ(_farpeekb(_dos_ds, 0xB0000 + 44), 0);
    std::vector<unsigned char> back(4, 0xEE);
    dosmemget(0xAFFFE, back.size(), back.data());
    EXPECT_EQ(back, (std::vector<unsigned char>{0x66, 0x66, 0x66, 0x66}));
    dosmemget(0xFFFFE, back.size(), back.data());
    EXPECT_EQ(back, (std::vector<unsigned char>{0xFC, 0, 0, 0}));   // the model byte, a 0, then past the end

    EXPECT_EQ(__djgpp_nearptr_enable(), 1);
    EXPECT_EQ(__djgpp_conventional_base, 0);
}

TEST(DosHeaders, BiosCallsFromEachFamilyReachTheAdapter) {
    union REGS r;
    std::memset(&r, 0, sizeof r);
    r.x.ax = 0x0013;
    int86(0x10, &r, &r);
    r.h.ah = 0x0F;
    EXPECT_EQ(int386(0x10, &r, &r) & 0xFF, 0x13);

    // A block of the DAC from ES:DX, given as FP_SEG / FP_OFF.
    static unsigned char table[6] = {1, 2, 3, 4, 5, 6};
    struct SREGS s;
    segread(&s);
    r.x.ax = 0x1012;
    r.x.bx = 10;
    r.x.cx = 2;
    r.x.dx = FP_OFF(table);
    s.es = FP_SEG(table);
    int86x(0x10, &r, &r, &s);
    outportb(0x3C7, 10);
    for (int i = 0; i < 6; i++) EXPECT_EQ(inportb(0x3C9), table[i]);

    __dpmi_regs d;
    std::memset(&d, 0, sizeof d);
    d.x.ax = 0x1015;
    d.x.bx = 11;
    EXPECT_EQ(__dpmi_int(0x10, &d), 0);
    EXPECT_EQ(d.h.dh, 4);
    EXPECT_EQ(d.h.ch, 5);
    EXPECT_EQ(d.h.cl, 6);

    // An unknown function: registers and carry as they were.
    r.x.eax = 0x4F02, r.x.ebx = 0x101;
    const int ax = int86(0x10, &r, &r);
    EXPECT_EQ(ax, 0x4F02);
    EXPECT_EQ(r.x.bx, 0x101);
    EXPECT_EQ(r.x.cflag, 0u);

    r.x.ax = 3;
    int86(0x10, &r, &r);
}

TEST(DosHeaders, PortWordsAreTheLowByteAtThePortAndTheHighAtTheNext) {
    outpw(0x3C8, 0x2A07);   // write index 7, then red 0x2A at 0x3C9
    EXPECT_EQ(outp(0x3C9, 1), 1);
    outportb(0x3C9, 2);
    EXPECT_EQ(inp(0x3C8), 8);   // the entry is complete: the index moved on
    outportb(0x3C7, 7);
    EXPECT_EQ(inport(0x3C9), 0xFF2A);   // red of entry 7, and 0x3CA, where nothing answers
    EXPECT_EQ(inportb(0x3C9), 1);
    EXPECT_EQ(inportb(0x3C9), 2);
}

}  // namespace
