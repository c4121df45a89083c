// conio's console functions as real symbols of the adapter library: a DOS
// program in C may call them with no declaration in sight (conio.h not
// included), and its linker must still find them. kbhit is the adapter's
// own key poll (api.cpp); the text window's functions are in
// conio_window.cpp and conio_blocks.cpp.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include <vga/adapter.h>

#include "dos/conio_window.h"

namespace {

// DOS's "print the character in DL": text mode shows it, mode 0x13 does not.
void dos_output(unsigned char c) {
    VgaIntRegs r;
    std::memset(&r, 0, sizeof r);
    r.eax = 0x0200;
    r.edx = c;
    vga_int(0x21, &r);
}

// Characters of conio's output: into the window's cells once the program
// uses the text window, else to DOS's output as before. The cursor is
// read once and set once a call.
void output(const char *s, size_t n) {
    if (!vga::conio::in_use()) {
        for (size_t i = 0; i < n; i++) dos_output((unsigned char)s[i]);
        return;
    }
    int row, column;
    vga::conio::cursor(row, column);
    for (size_t i = 0; i < n; i++) vga::conio::put((unsigned char)s[i], row, column);
    vga::conio::move_cursor(row, column);
}

}  // namespace

extern "C" {

int getch(void) { return vga_getch(); }

int putch(int c) {
    const char ch = (char)c;
    output(&ch, 1);
    return (unsigned char)c;
}

int getche(void) {
    const int c = vga_getch();
    if (c != 0) putch(c);
    return c;
}

int cputs(const char *s) {
    output(s, std::strlen(s));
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
        output(text.data(), (size_t)n);
    }
    va_end(again);
    return n;
}

}  // extern "C"
