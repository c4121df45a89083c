#include "machine.h"

#include <algorithm>
#include <csignal>

#include "device/timing.h"
#include "host/break_signals.h"

namespace vga {

Machine::Machine(uint8_t *memory, MachineParts parts)
    : memory_(memory),
      settings_(std::move(parts.settings)),
      clock_(std::move(parts.clock)),
      display_(std::move(parts.display)),
      recorder_(std::move(parts.recorder)),
      bios_(memory, dac_),
      status_(clock_->now()),
      monitor_(display_.get(), recorder_.get()),
      pacing_(clock_->real()),
      key_(settings_.key_after && *settings_.key_after == 0) {
    ports_.claim(status_.ports());
    ports_.claim(dac_.ports());
}

Machine::~Machine() { shutdown(); }

// One bus cycle. Time moves, the refreshes it passed are shown, and a break
// that arrived meanwhile ends the program here.
uint64_t Machine::access() {
    const uint64_t t = clock_->tick();
    catch_up(t);
    if (const int sig = pending_break()) act_on_break(sig);
    return t;
}

// Every refresh that passed since the last access is counted; only the
// newest is scanned. The DAC and the border change only through accesses,
// so they are scanned as they were at that refresh. Video memory is another
// matter: the program stores into it directly, and stores are not accesses,
// so the machine cannot tell when between two accesses they were made. It
// takes memory as it is now, as if every store since the last access came
// before the newest refresh; the refreshes before that one would have shown
// an unknown mix of old and new, and are not shown at all. A program that
// waits for the retrace before it copies its frame (the usual way) makes an
// access at every refresh, so for it nothing is lost.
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

uint8_t Machine::read_port(uint16_t port) {
    uint64_t t = access();
    uint8_t v = ports_.read(port, t);
    while (const uint64_t until = pacing_.after_read(port, v, t)) {
        sleep_towards(until);
        t = access();
        v = ports_.read(port, t);
    }
    return v;
}

void Machine::write_port(uint16_t port, uint8_t value) {
    const uint64_t t = access();
    pacing_.after_other();
    ports_.write(port, value, t);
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
    pacing_.after_other();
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
    access();
    if (!key_) host_events();
    if (!key_ && display_ && display_->key_waiting()) key_ = true;
    if (const uint64_t until = pacing_.after_key_poll(key_, refresh_time(next_refresh_))) sleep_towards(until);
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
    if (settings_.stats) figures_.print(RunCounts{t, refreshes_, status_.retraces_seen(), monitor_.frames_presented()});
}

}  // namespace vga
