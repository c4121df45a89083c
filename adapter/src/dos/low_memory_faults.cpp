#include "dos/low_memory_faults.h"

#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

#include <vga/adapter.h>

#include "device/conventional_memory.h"
#include "device/text_window.h"
#include "dos/access_decoder.h"
#include "os/fault_filter.h"

namespace vga {

namespace {

constexpr uintptr_t kFlatEnd = 0x100000;
constexpr uintptr_t kSegment40 = 0x00400000, kSegment40End = 0x00410000;
constexpr uintptr_t kSegmentB000 = 0xB0000000, kSegmentsBEnd = 0xC0000000;

struct sigaction g_before;

// The linear address of the emulated PC behind a faulting host address, or
// false when the fault is not one of ours.
bool linear_of(uintptr_t host, uintptr_t &linear) {
    if (host < kFlatEnd) {   // flat, and far 0000:xxxx; what the host would not map
        linear = host;
        return true;
    }
    if (host >= kSegment40 && host < kSegment40End) {
        linear = 0x400 + (host - kSegment40);
        return true;
    }
    if (host >= kSegmentB000 && host < kSegmentsBEnd) {   // far B000:xxxx .. BFFF:xxxx
        linear = (host >> 16) * 16 + (host & 0xFFFF);
        return true;
    }
    return false;
}

void say(const char *text) {
    const ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

void hex(char *out, uintptr_t v) {
    char digits[17];
    int n = 0;
    do {
        digits[n++] = "0123456789ABCDEF"[v & 15];
        v >>= 4;
    } while (v);
    *out++ = '0', *out++ = 'x';
    while (n) *out++ = digits[--n];
    *out = '\0';
}

bool carry_out(siginfo_t *info, void *context) {
    const uintptr_t host = reinterpret_cast<uintptr_t>(info->si_addr);
    // The first store into text memory after a mode set: the instruction
    // runs again on the opened pages (text_window.h).
    if (take_text_store_fault(host)) return true;
    uintptr_t linear;
    if (!linear_of(host, linear)) return false;
    refresh_low_memory(linear);
    bool wrote = false;
    // Video memory is a block of its own (where the host refused its flat
    // mapping, an access there comes here too).
    const bool video = linear >= 0xA0000 && linear < 0xB0000;
    uint8_t *memory = video ? vga_memory() + (linear - 0xA0000) : conventional_memory() + linear;
    const size_t room = video ? 0xB0000 - linear : (linear < 0xA0000 ? 0xA0000 : kConventionalSize) - linear;
    const char *failed = carry_out_access(context, memory, room, room, wrote);
    if (!*failed) {
        if (wrote && linear >= 0xB0000 && linear < 0xC0000) note_text_store();
        return true;
    }
    // Said once, in one line, before the crash it then is.
    static volatile sig_atomic_t said = 0;
    if (!said) {
        said = 1;
        char a[24], l[24];
        hex(a, host);
        hex(l, linear);
        say("vga: the program reaches the PC's low memory at ");
        say(a);
        say(" (linear ");
        say(l);
        say(") with ");
        say(failed);
        say(", which the adapter cannot carry out there (it carries out moves and compares)\n");
    }
    return false;
}

bool filter(siginfo_t *info, void *context) { return carry_out(info, context); }

// Ours until the adapter's own crash handler comes, which asks the same
// filter; what was there before (the default, or a sanitizer's) takes the
// faults that are not ours.
void on_fault(int sig, siginfo_t *info, void *context) {
    if (filter_fault(sig, info, context)) return;
    if (g_before.sa_flags & SA_SIGINFO) {
        if (g_before.sa_sigaction) {
            g_before.sa_sigaction(sig, info, context);
            return;
        }
    } else if (g_before.sa_handler != SIG_DFL && g_before.sa_handler != SIG_IGN) {
        g_before.sa_handler(sig);
        return;
    }
    signal(sig, SIG_DFL);
    raise(sig);
}

// Without a decoder every fault of ours goes on as a crash, said in one
// line as it happens (carry_out_access names the missing decoder).
void install() {
    set_fault_filter(filter);
    struct sigaction sa = {};
    sa.sa_sigaction = on_fault;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigaction(SIGSEGV, &sa, &g_before);
}

}  // namespace

void install_low_memory_faults() {
    static std::once_flag once;
    std::call_once(once, install);
}

}  // namespace vga
