/* The sixteen colours by the names Borland's conio.h and graphics.h both
 * give them: whichever of the two a program includes first defines them
 * (the `__COLORS` guard is Borland's own, so a program's own headers that
 * test it keep working). */
#ifndef __COLORS
#define __COLORS

enum COLORS {
    BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHTGRAY,
    DARKGRAY, LIGHTBLUE, LIGHTGREEN, LIGHTCYAN, LIGHTRED, LIGHTMAGENTA, YELLOW, WHITE
};

#endif
