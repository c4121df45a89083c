/* <stdlib.h> with the period's random numbers: the C library's header,
 * then rand and srand as the DOS compiler's library had them, RAND_MAX
 * 32767, and Turbo C's random(n) and randomize().
 *
 *   Turbo C / Borland C (the default): seed = seed * 22695477 + 1,
 *     rand() = bits 16..30 of the seed; random(n) = rand() % n;
 *     randomize() seeds from the BIOS clock (emulated time, so a run on
 *     the virtual clock draws the same numbers every time).
 *   Watcom C (__WATCOMC__): seed = seed * 1103515245 + 12345, the same bits.
 *   DJGPP (__DJGPP__): the C library's own, as DJGPP's was a 31-bit one.
 * The seed starts at 1, as srand(1) sets it. srand() with no argument (as
 * some programs call it, where the compiler let it by) leaves the seed. */
#ifndef VGA_DOS_STDLIB_H
#define VGA_DOS_STDLIB_H

#include_next <stdlib.h>

/* itoa, ltoa and ultoa of Turbo C and Watcom (DJGPP had itoa too): the
 * digits of a value in a radix 2..36, a minus sign in radix 10 only. */
#ifdef __cplusplus
extern "C" {
#endif
char *itoa(int value, char *string, int radix);
char *ltoa(long value, char *string, int radix);
char *ultoa(unsigned long value, char *string, int radix);
#ifdef __cplusplus
}
#endif

#if !defined(__DJGPP__)

#ifdef __cplusplus
extern "C" {
#endif
int vga_dos_rand_borland(void);
int vga_dos_rand_watcom(void);
void vga_dos_srand(int no_seed, unsigned seed);
void vga_dos_randomize(void);
#ifdef __cplusplus
}
namespace std {
using ::vga_dos_rand_borland;
using ::vga_dos_rand_watcom;
using ::vga_dos_srand;
}
#endif

#undef RAND_MAX
#define RAND_MAX 32767
#if defined(__WATCOMC__)
#define rand() vga_dos_rand_watcom()
#else
#define rand() vga_dos_rand_borland()
#define random(n) (vga_dos_rand_borland() % (n))
#define randomize() vga_dos_randomize()
#endif
#define srand(...) vga_dos_srand(sizeof(#__VA_ARGS__) == 1, (unsigned)(__VA_ARGS__ + 0))

#endif

#endif
