#include "dos/console_stream.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "adapter_instance.h"
#include "contracts/settings.h"

namespace vga {

namespace {

std::atomic<bool> g_on_screen{false};

ssize_t write_out(void *, const char *bytes, size_t n) {
    if (g_on_screen.load(std::memory_order_acquire)) {
        Entered entered;
        // Looked at again under the entry lock: the screen may have gone
        // meanwhile (a mode set on another thread, the shut-down).
        if (g_on_screen.load(std::memory_order_relaxed)) {
            entered.machine().console_write(bytes, n);
            return (ssize_t)n;
        }
    }
    size_t done = 0;
    while (done < n) {
        const ssize_t w = write(STDOUT_FILENO, bytes + done, n - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return done ? (ssize_t)done : -1;
        done += (size_t)w;
    }
    return (ssize_t)n;
}

void install() {
    Settings s;
    std::string error;
    if (!parse_settings([](const char *name) { return std::getenv(name); }, s, error)) return;
    const bool may_be_screen =
        s.console == ConsoleOutput::Screen || (s.console == ConsoleOutput::Auto && isatty(STDOUT_FILENO) == 1);
    if (!may_be_screen) return;
    cookie_io_functions_t io{};
    io.write = write_out;
    FILE *stream = fopencookie(nullptr, "w", io);
    if (!stream) return;
    std::fflush(stdout);
    setvbuf(stream, nullptr, _IONBF, 0);
    stdout = stream;
}

}  // namespace

void install_console_stream() {
    static std::once_flag once;
    std::call_once(once, install);
}

void set_console_on_screen(bool on_screen) { g_on_screen.store(on_screen, std::memory_order_release); }

}  // namespace vga
