#include "web_target.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "driver_paths.h"

namespace fs = std::filesystem;

namespace vga_cc {

namespace {

bool read_whole(const std::string &path, std::string &out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

void replace_once(std::string &text, const std::string &mark, const std::string &with) {
    const size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), with);
}

// The page's title as HTML text.
std::string html_text(const std::string &text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

}  // namespace

std::optional<WebLayout> find_web_layout(const std::string &folder, std::string &error) {
    const fs::path build = folder.empty() ? fs::path(VGA_CC_SOURCE_TOP) / "build-web" : fs::path(folder);
    WebLayout w;
    w.library = (build / "libvga_adapter_web.a").string();
    w.page_script = (fs::path(VGA_CC_SOURCE_WEB_HOST) / "web_page.js").string();
    w.page_shell = (fs::path(VGA_CC_SOURCE_WEB_HOST) / "web_page.html").string();
    std::error_code ec;
    if (!fs::is_regular_file(w.library, ec)) {
        error = "--web needs the adapter built for the browser, " + w.library +
                (folder.empty() ? " (scripts/web builds it; --web-build=DIR names another build)"
                                : " (a build of emcmake cmake, as scripts/web makes)");
        return std::nullopt;
    }
    for (const std::string &file : {w.page_script, w.page_shell})
        if (!fs::is_regular_file(file, ec)) {
            error = "--web cannot find the page's own file " + file;
            return std::nullopt;
        }
    return w;
}

std::vector<std::string> web_compile_options() {
    return {
        // The dialect's warnings named as clang names them, and gcc's names
        // clang does not know passed over.
        "-Wno-unknown-warning-option", "-Wno-incompatible-pointer-types-discards-qualifiers", "-Wno-extra-tokens",
        "-Wno-incompatible-library-redeclaration", "-Wno-implicit-int", "-Wno-non-literal-null-conversion",
        "-Wno-int-conversion", "-Wno-implicit-function-declaration", "-Wno-constant-conversion",
        // emcc's own defines of a Unix system, which a DOS program is not.
        "-Uunix", "-U__unix", "-U__unix__",
        // WebAssembly's linker has no common symbols: a global declared
        // without a value is defined where it is (two files that define
        // the same one from a header no longer link as one).
        "-fno-common",
        // A call at each branch the program takes: the page's one thread
        // brings the timer's interrupts there (adapter/src/host/web/
        // program_steps.cpp), so a busy loop on a handler's counter ends.
        "-fsanitize-coverage=trace-pc-guard",
        // printf kept printf: clang makes a call with no floating-point
        // argument the C library's integer-only form, whose %f is a null
        // function, and a program of the time passing a long to %f (which
        // prints 0.000000 natively) ended there.
        "-fno-builtin-printf", "-fno-builtin-fprintf", "-fno-builtin-sprintf", "-fno-builtin-snprintf"};
}

std::vector<std::string> web_link_options(const WebLayout &layout) {
    return {layout.library,
            "-fexceptions",
            // The PC's first megabyte (and the segments below 0x50 as far
            // pointers) at their own addresses: the program from 5 MiB on.
            "-sGLOBAL_BASE=0x500000",
            // Address 0 is the vector table, not the runtime's guard word
            // (which an unoptimised build's assertions check), and a
            // program's exit() from inside a wait is its end, which the
            // assertions would call a mistake in the page's console.
            "-sSTACK_OVERFLOW_CHECK=0",
            "-sASSERTIONS=0",
            "-sASYNCIFY",
            "-sASYNCIFY_STACK_SIZE=65536",
            "-sASYNCIFY_IMPORTS=[page_sleep_until]",
            "-sSINGLE_FILE",
            "-sEXIT_RUNTIME=1",
            "-sALLOW_MEMORY_GROWTH",
            "-sENVIRONMENT=web",
            "-sEXPORTED_RUNTIME_METHODS=[ccall,allocateUTF8]",
            "-sEXPORTED_FUNCTIONS=[_main,_exit]",
            "--pre-js=" + layout.page_script,
            "-lm"};
}

std::string write_web_page(const WebLayout &layout, const std::string &script, const std::string &page,
                           const std::string &title) {
    std::string program, shell;
    if (!read_whole(script, program)) return "the linked script " + script + " cannot be read";
    if (!read_whole(layout.page_shell, shell)) return layout.page_shell + " cannot be read";
    if (program.find("</script") != std::string::npos)
        return "the program's script holds \"</script\", which would end the page's script early";
    replace_once(shell, "@VGA_PAGE_TITLE@", html_text(title));
    replace_once(shell, "@VGA_PAGE_PROGRAM@", program);
    std::ofstream out(page, std::ios::binary | std::ios::trunc);
    out << shell;
    out.close();
    if (!out) return page + " cannot be written";
    return "";
}

}  // namespace vga_cc
