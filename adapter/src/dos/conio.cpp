// conio's console functions as real symbols of the adapter library: a DOS
// program in C may call them with no declaration in sight (conio.h not
// included), and its linker must still find them. kbhit is the adapter's
// own key poll (api.cpp).
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include <vga/adapter.h>

extern "C" {

int getch(void) { return vga_getch(); }

// DOS's "print the character in DL": text mode shows it, mode 0x13 does not.
int putch(int c) {
    VgaIntRegs r;
    std::memset(&r, 0, sizeof r);
    r.eax = 0x0200;
    r.edx = (unsigned char)c;
    vga_int(0x21, &r);
    return (unsigned char)c;
}

int getche(void) {
    const int c = vga_getch();
    if (c != 0) putch(c);
    return c;
}

int cputs(const char *s) {
    for (; *s; s++) putch(*s);
    return 0;
}

// As Turbo C's: the number of characters written.
int cprintf(const char *format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n > 0) {
        std::string text((size_t)n + 1, '\0');
        std::vsnprintf(&text[0], text.size(), format, again);
        text.resize((size_t)n);
        cputs(text.c_str());
    }
    va_end(again);
    return n;
}

}  // extern "C"
