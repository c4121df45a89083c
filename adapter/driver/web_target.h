// vga-cc --web: a DOS program built as a web page, one self-contained .html
// that opens from file:// as the demo's does (docs/web.md). Debian's
// emscripten compiles the sources (emcc is clang, so the dialect's gcc-only
// warnings are named in clang's words too), the program is linked with the
// adapter built for the browser (scripts/web's build-web/, or the folder
// --web-build= names), and the page's shell is written around the script.
//
// What a page cannot have, said once by the driver or the adapter: the
// memory-access hooks (GCC's kernel-address checks; clang has none for
// WebAssembly), so Mode X and the 16-colour modes through pointers are not
// seen; the fault route (no signals), so the vector table and the data area
// are plain memory, brought up to date at the adapter's calls; and a thread
// for interrupts, so the timer's come at the adapter's calls only.
#ifndef VGA_CC_WEB_TARGET_H
#define VGA_CC_WEB_TARGET_H

#include <optional>
#include <string>
#include <vector>

namespace vga_cc {

struct WebLayout {
    std::string library;     // libvga_adapter_web.a
    std::string page_script; // web_page.js, the page's side of the adapter
    std::string page_shell;  // web_page.html
};

// The web build at `folder` (empty: the tree's build-web/); `error` says
// what is missing and how to make it.
std::optional<WebLayout> find_web_layout(const std::string &folder, std::string &error);

// What every compile for a page adds after the dialect's options.
std::vector<std::string> web_compile_options();

// What the link adds: the adapter, one thread that gives the browser its
// turns (ASYNCIFY), the program's memory above the PC's first megabyte,
// everything in one script.
std::vector<std::string> web_link_options(const WebLayout &layout);

// The page at `page` around the linked script at `script`; "" or why not.
std::string write_web_page(const WebLayout &layout, const std::string &script, const std::string &page,
                           const std::string &title);

}  // namespace vga_cc

#endif
