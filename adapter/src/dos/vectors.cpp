// setvect and getvect: the adapter raises no interrupt that a program's
// handler could take, so installing one is said once, at the call, and
// nothing more happens (vga_dos/vectors.h).
#include <cstdio>
#include <mutex>

// As vga_dos/vectors.h declares them (that header is the program's: it
// maps video memory before main).
extern "C" {
typedef void (*vga_dos_handler)(void);
void vga_dos_setvect(int number, vga_dos_handler handler, const char *file, int line);
vga_dos_handler vga_dos_getvect(int number);
}

namespace {

void no_handler(void) {}

std::once_flag g_said;

}  // namespace

extern "C" {

void vga_dos_setvect(int number, vga_dos_handler handler, const char *file, int line) {
    (void)handler;
    std::call_once(g_said, [&] {
        std::fprintf(stderr,
                     "vga: %s:%d: setvect(0x%02X): this adapter calls no interrupt handler of the program's "
                     "(no timer or keyboard interrupt); it goes on without it\n",
                     file, line, number & 0xFF);
        std::fflush(stderr);
    });
}

vga_dos_handler vga_dos_getvect(int number) {
    (void)number;
    return no_handler;
}

}  // extern "C"
