/* graphics.h: Borland's graphics interface (BGI), as Turbo C and Borland
 * C++ programs call it, drawn by the adapter into the VGA's 16-colour
 * modes. The drivers are built in: initgraph's path is not read and no
 * .BGI file is needed. DETECT finds the VGA and takes VGAHI (640x480,
 * mode 0x12); VGALO (640x200) and VGAMED (640x350, two pages) and the
 * EGA's modes may be asked for.
 *
 *   int gd = DETECT, gm;
 *   initgraph(&gd, &gm, "c:\\tc\\bgi");
 *   if (graphresult() != grOk) return 1;
 *   setcolor(YELLOW);
 *   circle(getmaxx() / 2, getmaxy() / 2, 100);
 *   getch();
 *   closegraph();
 *
 * Text is drawn with the ROM's 8x8 font (DEFAULT_FONT), enlarged by the
 * character size; the stroked fonts (TRIPLEX_FONT and the others, .CHR
 * files) are drawn with it too, said once on stderr. The fill patterns
 * are the adapter's own drawings of what their names say. */
#ifndef VGA_DOS_GRAPHICS_H
#define VGA_DOS_GRAPHICS_H

#include "vga_dos/base.h"
#include "vga_dos/bgi.h"

#endif
