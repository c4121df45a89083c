/* The console key poll, under the name DOS programs know it by. */
#ifndef VGA_CONIO_H
#define VGA_CONIO_H
#include <vga/adapter.h>
#endif
