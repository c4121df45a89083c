// A page's standard output is the page's console text (web_page.js), as a
// program's redirected to a file is natively: it stays as it is, and what a
// DOS program prints appears in the page, not on its emulated screen.
#include "dos/console_stream.h"

namespace vga {

void install_console_stream() {}
void set_console_on_screen(bool) {}

}  // namespace vga
