#include "device/timer_chip.h"

#include "device/timing.h"

namespace vga {

uint64_t timer_clocks(uint64_t t) { return (uint64_t)((unsigned __int128)t * kTimerClockHz / kDotClockHz); }

namespace {

// The first emulated time at which the timer clock's count is `clocks`.
uint64_t time_of_clocks(uint64_t clocks) {
    return (uint64_t)(((unsigned __int128)clocks * kDotClockHz + kTimerClockHz - 1) / kTimerClockHz);
}

bool repeats(uint8_t mode) { return mode == 2 || mode == 3; }

constexpr uint64_t kRefreshToggleDots = 380;   // 15.09 us

}  // namespace

TimerChip::TimerChip() {
    // The BIOS sets channel 2 for the speaker's beep, 1 kHz in mode 3; the
    // gate at 0x61 is closed until a program opens it.
    ch_[2].reload = 1193;
}

PortTable TimerChip::ports() {
    PortTable t;
    for (int n = 0; n < 3; n++)
        t.push_back(Port{(uint16_t)(0x40 + n), [this, n](uint64_t at) { return read(n, at); },
                         [this, n](uint8_t v, uint64_t at) { write(n, v, at); }});
    t.push_back(Port{0x43, nullptr, [this](uint8_t v, uint64_t at) { control(v, at); }});
    t.push_back(Port{0x61, [this](uint64_t at) { return read_control(at); },
                     [this](uint8_t v, uint64_t at) { write_control(v, at); }});
    return t;
}

uint64_t TimerChip::interrupts_between(uint64_t from, uint64_t to) const {
    const Channel &c = ch_[0];
    if (!c.loaded || to <= from) return 0;
    const uint64_t a = timer_clocks(from), b = timer_clocks(to);
    if (b <= c.start) return 0;
    const uint64_t before = a <= c.start ? 0 : (a - c.start) / c.reload;
    const uint64_t upto = (b - c.start) / c.reload;
    if (!repeats(c.mode)) return before == 0 && upto >= 1 ? 1 : 0;
    return upto - before;
}

uint64_t TimerChip::next_interrupt_after(uint64_t t) const {
    const Channel &c = ch_[0];
    if (!c.loaded) return UINT64_MAX;
    const uint64_t now = timer_clocks(t);
    const uint64_t done = now < c.start ? 0 : (now - c.start) / c.reload;
    if (!repeats(c.mode) && done >= 1) return UINT64_MAX;
    return time_of_clocks(c.start + (done + 1) * c.reload);
}

uint32_t TimerChip::interrupts_per_second() const {
    const Channel &c = ch_[0];
    if (!c.loaded || !repeats(c.mode)) return 0;
    return (uint32_t)(kTimerClockHz / c.reload);
}

uint16_t TimerChip::count(const Channel &c, uint64_t clocks) const {
    if (!c.loaded) return (uint16_t)c.reload;
    const uint64_t e = clocks < c.start ? 0 : clocks - c.start;
    switch (c.mode) {
    case 2:
        return (uint16_t)(c.reload - e % c.reload);
    case 3: {   // down by two, twice a period
        const uint64_t half = c.reload / 2 ? c.reload / 2 : 1;
        return (uint16_t)((c.reload - 2 * (e % half)) & 0xFFFE);
    }
    default:    // once through, then on from 0xFFFF
        return (uint16_t)((c.reload - e) & 0xFFFF);
    }
}

bool TimerChip::output(const Channel &c, uint64_t clocks) const {
    if (!c.loaded) return c.mode != 0;
    const uint64_t e = clocks < c.start ? 0 : clocks - c.start;
    switch (c.mode) {
    case 0:
    case 1:
        return e >= c.reload;
    case 3:
        return e % c.reload < (c.reload + 1) / 2;
    default:   // low for one clock at the end of each count
        return e % c.reload != c.reload - 1;
    }
}

void TimerChip::latch(int n, uint64_t clocks) {
    Channel &c = ch_[n];
    if (c.latched) return;   // a second latch before the first is read is ignored
    c.latch = count(c, clocks);
    c.latched = true;
    c.read_high = false;
}

void TimerChip::control(uint8_t value, uint64_t t) {
    const int n = value >> 6;
    const uint64_t clocks = timer_clocks(t);
    if (n == 3) {   // read-back: bit 5 low latches the counts, bit 4 low the status
        for (int i = 0; i < 3; i++) {
            if (!(value & (2 << i))) continue;
            Channel &c = ch_[i];
            if (!(value & 0x10) && !c.status_latched) {
                c.status = (uint8_t)((output(c, clocks) ? 0x80 : 0) | (c.loaded ? 0 : 0x40) | c.access << 4 | c.mode << 1);
                c.status_latched = true;
            }
            if (!(value & 0x20)) latch(i, clocks);
        }
        return;
    }
    Channel &c = ch_[n];
    const uint8_t access = (value >> 4) & 3;
    if (access == 0) {
        latch(n, clocks);
        return;
    }
    c.access = access;
    c.mode = (value >> 1) & 7;
    if (c.mode > 5) c.mode -= 4;   // 6 and 7 are 2 and 3
    c.loaded = false;
    c.write_high = false;
    c.read_high = false;
    c.latched = false;
    c.status_latched = false;
}

uint8_t TimerChip::read(int n, uint64_t t) {
    Channel &c = ch_[n];
    if (c.status_latched) {
        c.status_latched = false;
        return c.status;
    }
    const uint16_t v = c.latched ? c.latch : count(c, timer_clocks(t));
    uint8_t byte;
    if (c.access == 1) byte = (uint8_t)v;
    else if (c.access == 2) byte = (uint8_t)(v >> 8);
    else byte = c.read_high ? (uint8_t)(v >> 8) : (uint8_t)v;
    const bool done = c.access != 3 || c.read_high;
    if (c.access == 3) c.read_high = !c.read_high;
    if (done) c.latched = false;
    return byte;
}

void TimerChip::write(int n, uint8_t value, uint64_t t) {
    Channel &c = ch_[n];
    uint32_t v;
    if (c.access == 1) {
        v = value;
    } else if (c.access == 2) {
        v = (uint32_t)value << 8;
    } else if (!c.write_high) {
        c.written_low = value;
        c.write_high = true;
        return;
    } else {
        v = c.written_low | (uint32_t)value << 8;
        c.write_high = false;
    }
    c.reload = v ? v : 65536;
    if (c.mode == 3 && c.reload == 1) c.reload = 2;   // a mode 3 count of 1 does not run
    c.start = timer_clocks(t);
    c.loaded = true;
}

uint8_t TimerChip::read_control(uint64_t t) const {
    const bool toggle = (t / kRefreshToggleDots) & 1;
    const Channel &c = ch_[2];
    const bool out = (control_ & 1) ? output(c, timer_clocks(t)) : (c.mode == 3 || c.mode == 2);
    return (uint8_t)((control_ & 0x0F) | (toggle ? 0x10 : 0) | (out ? 0x20 : 0));
}

void TimerChip::write_control(uint8_t value, uint64_t t) {
    // Opening channel 2's gate starts its count again, as a rising gate
    // does in the modes that repeat.
    if ((value & 1) && !(control_ & 1)) ch_[2].start = timer_clocks(t);
    control_ = value;
}

}  // namespace vga
