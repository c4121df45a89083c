/* <string.h>: the C library's, and the DOS compilers' own names beside
 * it: strupr and strlwr (in place, the string returned), stricmp,
 * strcmpi and strnicmp (compared without regard to case). */
#ifndef VGA_DOS_STRING_H
#define VGA_DOS_STRING_H

#include_next <string.h>

#include <strings.h>

#ifdef __cplusplus
extern "C" {
#endif
char *strupr(char *s);
char *strlwr(char *s);
#ifdef __cplusplus
}
#endif

#define stricmp strcasecmp
#define strcmpi strcasecmp
#define _stricmp strcasecmp
#define strnicmp strncasecmp
#define _strnicmp strncasecmp

#endif
