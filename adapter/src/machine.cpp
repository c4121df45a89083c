#include "machine.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>

#include <cstdio>
#include <ctime>

#include "device/timing.h"
#include "host/break_signals.h"

namespace vga {

namespace {

// A poll of 0x3DA that finds the retrace further away than this sleeps,
// waking this long before it; the last stretch is busy-polled so the edge
// is met on time.
constexpr uint64_t kSleepThreshold = kDotClockHz / 2000;   // 0.5 ms
constexpr uint64_t kWakeMargin = kDotClockHz / 3333;       // 0.3 ms

int64_t wall_ns() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

double cpu_seconds() {
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return (double)(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           (double)(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

}  // namespace

Machine::Machine(uint8_t *memory, MachineParts parts)
    : memory_(memory),
      settings_(std::move(parts.settings)),
      clock_(std::move(parts.clock)),
      display_(std::move(parts.display)),
      recorder_(std::move(parts.recorder)),
      bios_(memory, dac_),
      status_(clock_->now()),
      monitor_(display_.get(), recorder_.get()),
      key_(settings_.key_after && *settings_.key_after == 0),
      wall_start_ns_(wall_ns()) {}

Machine::~Machine() { shutdown(); }

// One bus cycle. Time moves, the refreshes it passed are shown, and a break
// that arrived meanwhile ends the program here.
uint64_t Machine::access(Last kind) {
    const uint64_t t = clock_->tick();
    catch_up(t);
    if (const int sig = pending_break()) act_on_break(sig);
    last_ = kind;
    return t;
}

// Refreshes between the last access and `t` all showed the same memory, so
// only the newest is scanned.
void Machine::catch_up(uint64_t t) {
    if (t < refresh_time(next_refresh_)) return;
    const uint64_t newest = t / kDotsPerFrame;
    refreshes_ += newest - next_refresh_ + 1;
    next_refresh_ = newest + 1;
    if (settings_.key_after && refreshes_ >= *settings_.key_after) key_ = true;
    if (bios_.graphics()) monitor_.refresh(Picture{memory_, dac_.entries(), bios_.border()}, refresh_time(newest));
    log(TraceEvent::Refresh, 0, (uint32_t)newest);
    host_events();
}

void Machine::host_events() {
    if (!display_) return;
    const HostEvents e = display_->poll();
    if (e.key) key_ = true;
    if (e.brk) act_on_break(SIGINT);
}

// Gives the host core back, waking at each refresh on the way so the picture
// reaches the display on time.
void Machine::sleep_towards(uint64_t target) {
    for (uint64_t t = clock_->now(); t < target; t = clock_->now()) {
        const uint64_t wake = std::min(target, refresh_time(next_refresh_));
        clock_->sleep_until(wake);
        catch_up(clock_->now());
        if (const int sig = pending_break()) act_on_break(sig);
    }
}

uint8_t Machine::read_status() {
    const bool polling = last_ == Last::StatusClear;
    uint64_t t = access();
    uint8_t v = status_.read(t);
    if (!(v & 0x08) && polling && clock_->real()) {
        const uint64_t next = InputStatus::next_retrace_start(t);
        if (next - t > kSleepThreshold) {
            sleep_towards(next - kWakeMargin);
            t = access();
            v = status_.read(t);
        }
    }
    last_ = (v & 0x08) ? Last::Other : Last::StatusClear;
    return v;
}

uint8_t Machine::read_port(uint16_t port) {
    switch (port) {
    case 0x3DA: return read_status();
    case 0x3C7: access(); return dac_.state();
    case 0x3C8: access(); return dac_.write_index();
    case 0x3C9: access(); return dac_.read_data();
    default: access(); return 0xFF;   // nothing answers: the bus floats high
    }
}

void Machine::write_port(uint16_t port, uint8_t value) {
    access();
    switch (port) {
    case 0x3C7: dac_.set_read_index(value); break;
    case 0x3C8: dac_.set_write_index(value); break;
    case 0x3C9: dac_.write_data(value); break;
    default: break;
    }
}

uint8_t Machine::in(uint16_t port) {
    const uint8_t v = read_port(port);
    log(TraceEvent::In, port, v);
    return v;
}

void Machine::out(uint16_t port, uint8_t value) {
    write_port(port, value);
    log(TraceEvent::Out, port, value);
}

void Machine::in_block(uint16_t port, uint8_t *dst, size_t n) {
    for (size_t i = 0; i < n; i++) dst[i] = read_port(port);
    log(TraceEvent::InBlock, port, (uint32_t)n);
}

void Machine::out_block(uint16_t port, const uint8_t *src, size_t n) {
    for (size_t i = 0; i < n; i++) write_port(port, src[i]);
    log(TraceEvent::OutBlock, port, (uint32_t)n);
}

void Machine::int10(VgaRegs &regs) {
    access();
    log(TraceEvent::Bios, (uint16_t)(regs.ah << 8 | regs.al), regs.bh);
    const bool was_graphics = bios_.graphics();
    if (bios_.call(regs)) mode_switched(was_graphics);
}

void Machine::mode_switched(bool was_graphics) {
    if (bios_.graphics()) {
        monitor_.forget();
        if (!was_graphics && display_) display_->enter_graphics();
    } else if (was_graphics) {
        if (recorder_) recorder_->pause(clock_->now());
        if (display_) display_->leave_graphics();
    }
}

bool Machine::kbhit() {
    const bool polling = last_ == Last::KeyPoll;
    access(Last::KeyPoll);
    if (!key_) host_events();
    if (!key_ && display_ && display_->key_waiting()) key_ = true;
    // A program that does nothing but poll the keyboard is idle: let it
    // poll once a refresh instead of spinning a host core.
    if (!key_ && polling && clock_->real()) sleep_towards(refresh_time(next_refresh_));
    return key_;
}

void Machine::act_on_break(int sig) {
    shutdown();
    die_by_signal(sig);
}

void Machine::shutdown() {
    if (shut_down_) return;
    shut_down_ = true;
    const uint64_t t = clock_->now();
    monitor_.detach();
    if (recorder_) recorder_->finish(t);
    recorder_.reset();
    if (display_ && bios_.graphics()) display_->leave_graphics();
    set_emergency_display(nullptr);
    display_.reset();
    if (settings_.stats) {
        const double wall = (double)(wall_ns() - wall_start_ns_) / 1e9;
        const double cpu = cpu_seconds();
        std::fprintf(stderr,
                     "vga: %.3f s wall, %.3f s emulated, %llu refreshes, %llu retraces seen, "
                     "%llu frames presented, %.3f s cpu (%.1f%% of one core)\n",
                     wall, (double)t / kDotClockHz, (unsigned long long)refreshes_,
                     (unsigned long long)status_.retraces_seen(), (unsigned long long)monitor_.frames_presented(),
                     cpu, wall > 0 ? 100.0 * cpu / wall : 0.0);
    }
}

}  // namespace vga
