/* MODEX.C: Mode X through a far pointer, Turbo C style, checking itself.
 *
 * Mode 0x13 unchained; four pixels a byte with the map mask at 0Fh, one
 * plane at a time with 1 << (x & 3); each plane read back through the read
 * map; a latch copy (write mode 1) of a page to 4B00h; set/reset filling
 * with whatever is written. Prints what it found, exit code 0 when all is
 * as the VGA has it. */
#include <dos.h>
#include <stdio.h>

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

int main(void)
{
    unsigned int o;
    int x, p, ok;
    unsigned char latch;

    set_mode(0x13);
    vga[0] = 0x11, vga[1] = 0x22, vga[4] = 0x55;
    outport(0x3C4, 0x0604);   /* chain-4 off */
    outport(0x3D4, 0xE317);
    outport(0x3D4, 0x0014);
    read_map(1);
    check(vga[0] == 0x22, "chain-4 layout, plane 1");
    read_map(0);
    check(vga[1] == 0 && vga[4] == 0x55, "chain-4 layout, plane 0 offsets 1 and 4");

    /* Pixel x of row 0 in colour x, one plane at a time. */
    for (x = 0; x < 320; x++) {
        plane_mask(1 << (x & 3));
        vga[x >> 2] = (unsigned char)x;
    }
    ok = 1;
    for (p = 0; p < 4; p++) {
        read_map(p);
        for (x = p; x < 320; x += 4)
            if (vga[x >> 2] != (unsigned char)x) ok = 0;
    }
    check(ok, "pixels by the map mask, read by the read map");

    /* A word store reaches two bytes of every enabled plane. */
    plane_mask(0x0F);
    *(unsigned short far *)(vga + 200) = 0xBEEF;
    read_map(3);
    check(vga[200] == 0xEF && vga[201] == 0xBE, "word store");

    /* Write mode 1: page 0's first row to 4B00h, planes 0 and 2 only. */
    plane_mask(0x0F);
    for (o = 0; o < 80; o++) vga[0x4B00 + o] = 0xEE;
    outport(0x3CE, 0x4105);
    plane_mask(0x05);
    for (o = 0; o < 80; o++) {
        latch = vga[o];
        vga[0x4B00 + o] = latch;
    }
    outport(0x3CE, 0x4005);
    ok = 1;
    for (x = 0; x < 320; x++) {
        read_map(x & 3);
        if (vga[0x4B00 + (x >> 2)] != ((x & 1) == 0 ? (unsigned char)x : 0xEE)) ok = 0;
    }
    check(ok, "write mode 1 under map mask 05h");

    /* Set/reset: GR01 = 0Fh, GR00 = 05h, anything written. */
    plane_mask(0x0F);
    outport(0x3CE, 0x0F01);
    outport(0x3CE, 0x0500);
    vga[1000] = 0x12;
    outport(0x3CE, 0x0001);
    ok = 1;
    for (p = 0; p < 4; p++) {
        read_map(p);
        if (vga[1000] != (p % 2 ? 0 : 255)) ok = 0;
    }
    check(ok, "set/reset");

    /* A read-modify-write under set/reset and the bit mask, as the period
     * drew a pixel in the 16-colour modes: the read loads the latches, the
     * write puts colour 0Ah into bit 3 alone. */
    plane_mask(0x0F);
    outport(0x3CE, 0x0A00);
    outport(0x3CE, 0x0F01);
    outport(0x3CE, 0x0808);
    vga[1000] |= 0xFE;
    outport(0x3CE, 0xFF08);
    outport(0x3CE, 0x0001);
    ok = 1;
    for (p = 0; p < 4; p++) {
        read_map(p);
        if (vga[1000] != (p % 2 ? 0x08 : 0xF7)) ok = 0;
    }
    check(ok, "read-modify-write under the bit mask");

    set_mode(0x03);
    printf("mode x: %s\n", failures ? "wrong" : "right");
    return failures ? 1 : 0;
}
