/* Turbo C's <dir.h>: the directory functions over the host's file system,
 * which is where a DOS program's files are here. Names match as DOS matched
 * them: without regard to case, `*` and `?` in a pattern, "*.*" every name.
 * The drive is C: (drive 2), the only one. chdir, rmdir and getcwd are the
 * C library's, which take what Turbo C's took; mkdir takes its one argument
 * (or the host's two). */
#ifndef VGA_DOS_DIR_H
#define VGA_DOS_DIR_H

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "vga_dos/base.h"

#define MAXPATH 80
#define MAXDRIVE 3
#define MAXDIR 66
#define MAXFILE 9
#define MAXEXT 5

#define FA_RDONLY 0x01
#define FA_HIDDEN 0x02
#define FA_SYSTEM 0x04
#define FA_LABEL 0x08
#define FA_DIREC 0x10
#define FA_ARCH 0x20

struct ffblk {
    char ff_reserved[21];   /* where findnext goes on from: a token of the adapter's */
    char ff_attrib;
    unsigned short ff_ftime;
    unsigned short ff_fdate;
    long ff_fsize;
    char ff_name[13];
};

#ifdef __cplusplus
extern "C" {
#endif
/* 0 and *block filled for the first (next) name matching; -1 when none is
 * left. A directory matches only with FA_DIREC asked for, as in DOS. The
 * names are the host's; one longer than DOS's 8.3 is left out. */
int vga_dos_findfirst(const char *pattern, struct ffblk *block, int attributes);
int vga_dos_findnext(struct ffblk *block);
#ifdef __cplusplus
}
#endif
#define findfirst(pattern, block, attributes) vga_dos_findfirst((pattern), (block), (attributes))
#define findnext(block) vga_dos_findnext(block)

VGA_DOS_INLINE int getdisk(void) { return 2; }
VGA_DOS_INLINE int setdisk(int drive) { (void)drive; return 3; }   /* drives A: to C: */
/* The current directory of `drive` (0 the current one, 3 C:), without the
 * drive and the leading backslash. */
VGA_DOS_INLINE int getcurdir(int drive, char *directory) {
    char here[4096];
    const char *p;
    (void)drive;
    if (!getcwd(here, sizeof here)) return -1;
    p = here;
    while (*p == '/') p++;
    strncpy(directory, p, MAXDIR - 1);
    directory[MAXDIR - 1] = '\0';
    return 0;
}

VGA_DOS_INLINE int vga_dos_mkdir(const char *path, int mode, ...) { return mkdir(path, (mode_t)mode); }
#define mkdir(...) vga_dos_mkdir(__VA_ARGS__, 0777)

#endif
