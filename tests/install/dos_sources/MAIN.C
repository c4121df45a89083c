/* A DOS program in the manner of its time: an upper-case name, K&R
 * definitions and implicit int, a global defined in a header that two
 * files include, includes spelled in another case and with a backslash,
 * a far pointer with no DOS header, 0xfa6e+j, and exit() without status. */
#include <STDIO.H>
#include "globals.h"
#include "Gfx\SHADES.H"

extern count_frames();

static scale(v, by)
int v;
int by;
{
    return v * by;
}

main()
{
    int j = 2;
    unsigned shade = 0xfa6e+j;
    unsigned char far *screen = (unsigned char far *)0xA0000000L;

    frames = 0;
    count_frames();
    count_frames();
    screen[5] = GREY;
    printf("frames=%d scale=%d shade=%x pixel=%d\n", frames, scale(3, 4), shade, screen[5]);
    exit();
}
