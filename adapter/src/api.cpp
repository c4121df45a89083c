// The adapter's entry points. The machine is made on the first request, from
// the settings in the environment, and put away at exit. Every entry point
// holds one lock while it uses the machine, so a program may call them from
// any of its threads; a key poll that is sure to find no key answers
// without it (key_poll_gate.h).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <vga/adapter.h>

#include "adapter_instance.h"
#include "signals/break_signals.h"
#include "contracts/host_clock.h"
#include "core/counted_clock.h"
#include "core/key_poll_gate.h"
#include "core/machine.h"
#include "dos/interrupt_timer.h"
#include "dos/video_hooks.h"
#include "os/run_queue_delay.h"

namespace vga {

namespace {

// Recursive: code that the adapter runs while it holds the lock (exit
// handlers run by a refused start, say) may call an entry point again.
std::recursive_mutex g_entry;
Machine *g_machine = nullptr;
bool g_exited = false;
// A machine put away at exit while another thread slept in one of its
// waits: that thread wakes in it, so it is kept.
Machine *g_retired = nullptr;
KeyPollGate g_key_polls;

[[noreturn]] void refuse(const std::string &why) {
    std::fprintf(stderr, "vga: %s\n", why.c_str());
    std::fflush(stderr);
    std::exit(2);
}

// The window failed on a display server that was there (one that stopped
// answering, went away while the window opened, refused the window): not
// one that is simply absent (none named, nothing listening), which is the
// usual headless run and says nothing.
bool a_display_server_was_reached(const Settings &settings, const std::string &why_not) {
    for (const char *absent : {"the display server does not answer", "no display server to open a window on"})
        if (why_not.rfind(absent, 0) == 0) return false;
    return !settings.host.x_display.empty() || !settings.host.wayland_display.empty();
}

// The display named in VGA_DISPLAY, or the first in the table that opens
// (`passed_over` then says why each before it did not). One asked for that
// cannot be had is an error, never a quiet fallback.
std::unique_ptr<Display> open_display(const Settings &settings, std::string &passed_over, std::string &window_failed) {
    const std::string &name = settings.display;
    std::string why_not;
    if (!name.empty()) {
        const DisplayEntry *d = find_display(name);
        if (!d) refuse("VGA_DISPLAY must be one of " + display_names() + ", not '" + name + "'");
        std::unique_ptr<Display> display = d->open(settings, why_not);
        if (!display) refuse("VGA_DISPLAY=" + name + ": " + why_not);
        return display;
    }
    // A window passed over though a display server was named (one that
    // stopped answering, went away while the window opened, refused it) is
    // said in one line (start): the run goes on with the next display of
    // the table, as the automatic choice has it.
    for (const DisplayEntry &d : display_table()) {
        if (std::unique_ptr<Display> display = d.open(settings, why_not)) return display;
        passed_over += (passed_over.empty() ? "" : "; ") + std::string(d.name) + ": " + why_not;
        if (std::string(d.name) == "window" && a_display_server_was_reached(settings, why_not)) window_failed = why_not;
    }
    refuse("no display could be opened: " + passed_over);
}

// The formats are checked before anything is opened: a format that cannot be
// had is a bad setting, like a display that cannot be had.
const RecordingFormat *check_recording_formats(const Settings &s) {
    std::string error;
    if (!find_recording_format(s.record_format))
        refuse("VGA_RECORD_FORMAT must be one of " + recording_format_names() + ", not '" + s.record_format + "'");
    if (!recording_format_for("", s.record_format, error)) refuse("VGA_RECORD_FORMAT=" + s.record_format + ": " + error);
    if (s.record.empty()) return nullptr;
    const RecordingFormat *f = recording_format_for(s.record, s.record_format, error);
    if (!f) refuse("VGA_RECORD=" + s.record + ": " + error);
    return f;
}

// A display chosen automatically that shows nothing, with no way for a key
// to come, would make a run that says nothing and never ends: one line says
// what was chosen, why, and how the run ends. A run set up that way on
// purpose (VGA_DISPLAY=none, VGA_KEY_AFTER) stays silent.
bool explain_a_run_that_cannot_end_by_a_key(const Settings &settings, const Display &chosen,
                                            const std::string &passed_over) {
    if (!settings.display.empty() || settings.key_after || !chosen.shows_nothing()) return false;
    if (isatty(STDIN_FILENO) == 1) return false;   // a line typed there is a key
    std::fprintf(stderr,
                 "vga: nothing is shown (VGA_DISPLAY=none; %s) and no key can come, standard input is not a "
                 "terminal: the run ends after VGA_KEY_AFTER=N refreshes, or on a signal (Ctrl+C, kill)\n",
                 passed_over.c_str());
    return true;
}

void stop_at_exit() {
    std::lock_guard<std::recursive_mutex> lock(g_entry);
    stop_interrupt_timer();
    g_key_polls.stop();
    if (!g_machine) return;
    g_machine->shutdown();
    if (g_machine->threads_asleep() == 0) delete g_machine;
    else g_retired = g_machine;
    g_machine = nullptr;
    g_exited = true;
    // A break that came during the shut-down still ends the process by it.
    if (const int sig = pending_break()) die_by_signal(sig);
}

// Code that runs later in the exit (another atexit handler) still finds an
// adapter, but a silent one: nothing shown, nothing recorded, and a clock
// that never makes it wait.
Machine &start_after_exit() {
    MachineParts parts;
    parts.clock = make_virtual_clock();
    parts.entry_lock = &g_entry;
    g_machine = new Machine(vga_memory(), std::move(parts));
    return *g_machine;
}

Machine &start() {
    MachineParts parts;
    std::string error;
    if (!parse_settings([](const char *name) { return std::getenv(name); }, parts.settings, error)) refuse(error);
    parts.settings.host.stdout_terminal = isatty(STDOUT_FILENO) == 1;
    const RecordingFormat *recording = check_recording_formats(parts.settings);
    // The handlers before anything is opened: a signal from here on puts
    // back what has been opened and leaves no partial recording.
    install_signal_handlers();
    // The display first: opening a window can take a good part of a second,
    // which is not the program's time.
    std::string passed_over;
    std::string window_failed;
    parts.display = open_display(parts.settings, passed_over, window_failed);
    set_emergency_display(parts.display.get());
    if (!explain_a_run_that_cannot_end_by_a_key(parts.settings, *parts.display, passed_over) && !window_failed.empty())
        std::fprintf(stderr, "vga: no window: %s; the run goes on with the %s display\n", window_failed.c_str(),
                     parts.display->shows_nothing() ? "none" : "terminal");
    parts.clock = parts.settings.clock == ClockKind::Virtual ? make_virtual_clock()
                  : host_clock_times_lines()                   ? make_real_clock()
                                                               : make_counted_clock(host_time());
    if (parts.clock->real()) parts.host_time_taken_ns = run_queue_delay_ns;
    if (recording) {
        RecordOptions options;
        options.exact_rate = parts.settings.record_exact_rate;
        parts.recorder = recording->open(parts.settings.record, options);
    }
    parts.entry_lock = &g_entry;
    g_machine = new Machine(vga_memory(), std::move(parts));
    std::atexit(stop_at_exit);
    return *g_machine;
}

}  // namespace

bool machine_running() { return g_machine != nullptr; }

Machine &machine() {
    if (g_machine) return *g_machine;
    return g_exited ? start_after_exit() : start();
}

// A store the calling thread made into the window through a hook has
// landed by now (dos/video_hooks.h).
Entered::Entered() : lock_(g_entry) { land_window_store(); }

Entered::~Entered() {
    if (g_machine && g_machine->has_key()) g_key_polls.after_poll(std::nullopt);
}

}  // namespace vga

extern "C" {

void vga_int10(VgaRegs *regs) { vga::Entered().machine().int10(*regs); }
uint8_t vga_inb(uint16_t port) { return vga::Entered().machine().in(port); }
void vga_outb(uint16_t port, uint8_t value) { vga::Entered().machine().out(port, value); }
void vga_insb(uint16_t port, uint8_t *dst, size_t n) { vga::Entered().machine().in_block(port, dst, n); }
void vga_outsb(uint16_t port, const uint8_t *src, size_t n) { vga::Entered().machine().out_block(port, src, n); }

int kbhit(void) {
    vga::AdapterCall call;
    if (vga::g_key_polls.no_key()) return 0;
    vga::Entered e;
    vga::Machine &m = e.machine();
    const bool key = m.kbhit();
    vga::g_key_polls.after_poll(key ? std::nullopt : m.no_key_until());
    return key ? 1 : 0;
}

}
