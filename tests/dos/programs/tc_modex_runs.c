/* RUNS.C: Mode X stores as a frame loop makes them, checking itself.
 *
 * Each plane's pass written byte after byte under its map mask; a fill of
 * four planes at once where they agree and where they differ; pixels a
 * row apart; memset, memcpy and memmove reaching video memory (a fill
 * under a map mask, a read back through the read map, a latch copy in
 * write mode 1, an overlapping move); a read-modify-write whose byte reads
 * as it is written back. Prints what it found, exit code 0
 * when all is as the VGA has it. */
#include <dos.h>
#include <stdio.h>
#include <string.h>

unsigned char far *vga = (unsigned char far *)0xA0000000L;

int failures = 0;

void check(int ok, const char *what)
{
    if (!ok) {
        printf("wrong: %s\n", what);
        failures++;
    }
}

void set_mode(unsigned char mode)
{
    union REGS r;
    r.h.ah = 0;
    r.h.al = mode;
    int86(0x10, &r, &r);
}

void plane_mask(int mask) { outport(0x3C4, (mask << 8) | 0x02); }
void read_map(int plane) { outport(0x3CE, (plane << 8) | 0x04); }

unsigned char value(unsigned o, int p) { return (unsigned char)(o * 7 + p * 61 + (o >> 8)); }

int plane_is(int p, unsigned from, unsigned to, int (*want)(unsigned, int))
{
    unsigned o;
    read_map(p);
    for (o = from; o < to; o++)
        if (vga[o] != (unsigned char)want(o, p)) return 0;
    return 1;
}

int passes(unsigned o, int p) { return value(o, p); }
int agreed(unsigned o, int p) { return p == 3 && o >= 100 ? value(o, 3) : (unsigned char)(o ^ 0x5A); }
int column(unsigned o, int p) { return o % 80 == 9 ? (p == 1 ? 0x77 : value(o, p)) : value(o, p); }

int main(void)
{
    static unsigned char buffer[19200];
    unsigned o;
    int p, ok;

    set_mode(0x13);
    outport(0x3C4, 0x0604);   /* chain-4 off */
    outport(0x3D4, 0xE317);
    outport(0x3D4, 0x0014);

    /* A frame's four passes, a plane each. */
    for (p = 0; p < 4; p++) {
        plane_mask(1 << p);
        for (o = 0; o < 19200; o++) vga[o] = value(o, p);
    }
    ok = 1;
    for (p = 0; p < 4; p++) ok &= plane_is(p, 0, 19200, passes);
    check(ok, "a plane's pass of stores");

    /* Four planes at once: where they agree, and then where plane 3 alone
     * differs (from offset 100 on, only planes 0-2 are written). */
    plane_mask(0x0F);
    for (o = 0; o < 19200; o++) vga[o] = (unsigned char)(o ^ 0x5A);
    plane_mask(0x08);
    for (o = 100; o < 19200; o++) vga[o] = value(o, 3);
    plane_mask(0x07);
    for (o = 0; o < 19200; o++) vga[o] = (unsigned char)(o ^ 0x5A);
    ok = 1;
    for (p = 0; p < 4; p++) ok &= plane_is(p, 0, 19200, agreed);
    check(ok, "four planes at once, agreeing and not");

    /* A column of pixels, a row apart, in plane 1. */
    for (p = 0; p < 4; p++) {
        plane_mask(1 << p);
        for (o = 0; o < 19200; o++) vga[o] = value(o, p);
    }
    plane_mask(0x02);
    for (o = 9; o < 19200; o += 80) vga[o] = 0x77;
    ok = 1;
    for (p = 0; p < 4; p++) ok &= plane_is(p, 0, 19200, column);
    check(ok, "a column a row apart");

    /* memset under map mask 06h; memcpy of plane 2 out through the read map. */
    plane_mask(0x06);
    memset((void *)(vga + 20000), 0xC3, 5000);
    read_map(2);
    memcpy(buffer, (const void *)(vga + 20000), 5000);
    ok = 1;
    for (o = 0; o < 5000; o++) ok &= buffer[o] == 0xC3;
    read_map(0);
    ok &= vga[20000] == 0 && vga[24999] == 0;
    read_map(1);
    ok &= vga[20000] == 0xC3 && vga[24999] == 0xC3;
    check(ok, "memset under the map mask, memcpy back by the read map");

    /* memcpy in write mode 1: a latch copy of rows 0-59 to 4B00h, all planes. */
    plane_mask(0x0F);
    outport(0x3CE, 0x4105);
    memcpy((void *)(vga + 0x4B00), (const void *)vga, 4800);
    outport(0x3CE, 0x4005);
    ok = 1;
    for (p = 0; p < 4; p++) {
        read_map(p);
        for (o = 0; o < 4800; o++) ok &= vga[0x4B00 + o] == (unsigned char)column(o, p);
    }
    check(ok, "memcpy in write mode 1 copies every plane");

    /* memmove of plane 0's bytes 10 on over themselves, one up. */
    plane_mask(0x01);
    read_map(0);
    memmove((void *)(vga + 11), (const void *)(vga + 10), 1000);
    ok = 1;
    for (o = 11; o < 1011; o++) ok &= vga[o] == value(o - 1, 0);
    check(ok, "memmove overlapping, in the planes");

    /* A pixel drawn by read-modify-write where the byte read is already what
     * the program writes back (0FFh | 0FEh): the write still puts colour 0Ah
     * into bit 0 through set/reset and the bit mask. */
    plane_mask(0x0F);
    read_map(0);
    vga[3000] = 0xFF;
    outport(0x3CE, 0x0A00);
    outport(0x3CE, 0x0F01);
    outport(0x3CE, 0x0108);
    vga[3000] |= 0xFE;
    outport(0x3CE, 0xFF08);
    outport(0x3CE, 0x0001);
    ok = 1;
    for (p = 0; p < 4; p++) {
        read_map(p);
        ok &= vga[3000] == (p % 2 ? 0xFF : 0xFE);
    }
    check(ok, "read-modify-write that reads what it writes back");

    set_mode(0x03);
    printf("mode x runs: %s\n", failures ? "wrong" : "right");
    return failures ? 1 : 0;
}
