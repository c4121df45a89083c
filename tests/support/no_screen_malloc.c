/* Preloaded into a program under test: every request for a whole screen
   (64000 bytes) fails, as it would on a machine out of memory. */
#include <stddef.h>

extern void *__libc_malloc(size_t size);

void *malloc(size_t size) {
    if (size == 64000) return NULL;
    return __libc_malloc(size);
}
