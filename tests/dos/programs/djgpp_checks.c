/* CHECKS.C: a checkerboard for DJGPP.
 *
 * Mode 13h through the DPMI host's real-mode interrupt, eight reds loaded
 * through the DAC ports, a checkerboard drawn through a near pointer to
 * conventional memory, a white cross at the centre poked through the far
 * pointer functions, and the key read from the keyboard BIOS. */
#include <dpmi.h>
#include <go32.h>
#include <pc.h>
#include <sys/nearptr.h>
#include <sys/farptr.h>
#include <stdio.h>
#include <string.h>

#define BASE 200

int main(void)
{
    __dpmi_regs r;
    unsigned char *vga;
    int x, y, i, key;

    if (!__djgpp_nearptr_enable()) {
        printf("No near pointers\n");
        return 1;
    }
    vga = (unsigned char *)(0xA0000 + __djgpp_conventional_base);

    memset(&r, 0, sizeof r);
    r.x.ax = 0x0013;
    __dpmi_int(0x10, &r);

    outportb(0x3C8, BASE);
    for (i = 0; i < 8; i++) {
        outportb(0x3C9, 21 + i * 6);
        outportb(0x3C9, 0);
        outportb(0x3C9, 0);
    }

    for (y = 0; y < 200; y++)
        for (x = 0; x < 320; x++)
            vga[y * 320 + x] = BASE + ((x / 40 + y / 25) & 7);
    for (i = -10; i <= 10; i++) {
        _farpokeb(_dos_ds, 0xA0000 + 100 * 320 + 160 + i, 15);
        _farpokeb(_dos_ds, 0xA0000 + (100 + i) * 320 + 160, 15);
    }

    memset(&r, 0, sizeof r);
    r.h.ah = 0x00;
    __dpmi_int(0x16, &r);
    key = r.x.ax;

    memset(&r, 0, sizeof r);
    r.x.ax = 0x0003;
    __dpmi_int(0x10, &r);
    __djgpp_nearptr_disable();
    printf("key %04X\n", key);
    return 0;
}
