#include "device/real_time_clock.h"

#include "device/cpu_regs.h"
#include "device/timing.h"

namespace vga {

namespace {

uint8_t from_bcd(uint8_t v) { return (uint8_t)((v >> 4) * 10 + (v & 0x0F)); }

// Sunday 0 .. Saturday 6 (Sakamoto's method); the clock's register counts
// Sunday as 1.
unsigned weekday(unsigned year, unsigned month, unsigned day) {
    static const unsigned t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) year -= 1;
    return (year + year / 4 - year / 100 + year / 400 + t[month - 1] + day) % 7;
}

}  // namespace

uint32_t RealTimeClock::rate_hz() const {
    const unsigned rate = a_ & 0x0F;
    if (rate == 0) return 0;
    if (rate <= 2) return rate == 1 ? 256 : 128;
    return 32768u >> (rate - 1);
}

uint64_t RealTimeClock::periods_to(uint64_t t) const {
    const uint32_t hz = rate_hz();
    if (hz == 0 || t <= phase_) return 0;
    return (uint64_t)((unsigned __int128)(t - phase_) * hz / kDotClockHz);
}

uint64_t RealTimeClock::interrupts_between(uint64_t from, uint64_t to) const {
    if (!periodic_on() || to <= from) return 0;
    return periods_to(to) - periods_to(from);
}

uint64_t RealTimeClock::next_interrupt_after(uint64_t t) const {
    if (!periodic_on()) return UINT64_MAX;
    const uint64_t n = periods_to(t) + 1;
    const uint32_t hz = rate_hz();
    return phase_ + (uint64_t)(((unsigned __int128)n * kDotClockHz + hz - 1) / hz);
}

uint8_t RealTimeClock::number(unsigned v) const {
    return (b_ & 0x04) ? (uint8_t)v : (uint8_t)((v / 10) << 4 | (v % 10));
}

uint8_t RealTimeClock::read(uint64_t t) {
    const uint8_t i = index_;
    if (i <= 0x09 || i == 0x32) {
        CpuRegs r;
        r.set_ah(0x02);
        time_.bios(r, t);
        const unsigned hours = from_bcd(r.ch()), minutes = from_bcd(r.cl()), seconds = from_bcd(r.dh());
        r.set_ah(0x04);
        time_.bios(r, t);
        const unsigned century = from_bcd(r.ch()), year = from_bcd(r.cl()), month = from_bcd(r.dh()),
                       day = from_bcd(r.dl());
        switch (i) {
        case 0x00: return number(seconds);
        case 0x02: return number(minutes);
        case 0x04: {
            if (b_ & 0x02) return number(hours);
            // 12 hours: bit 7 after noon.
            const unsigned h12 = hours % 12 == 0 ? 12 : hours % 12;
            return (uint8_t)(number(h12) | (hours >= 12 ? 0x80 : 0));
        }
        case 0x06: return number(month ? weekday(century * 100 + year, month, day) + 1 : 1);
        case 0x07: return number(day);
        case 0x08: return number(month);
        case 0x09: return number(year);
        case 0x32: return number(century);
        default: return memory_[i];   // the alarm's registers
        }
    }
    switch (i) {
    case 0x0A: return a_;
    case 0x0B: return b_;
    case 0x0C: {
        const bool period = periods_to(t) > periods_to(c_read_);
        c_read_ = t;
        if (!period) return 0;
        return (uint8_t)(0x40 | ((b_ & 0x40) ? 0x80 : 0));
    }
    case 0x0D: return 0x80;
    default: return memory_[i];
    }
}

void RealTimeClock::write(uint8_t value, uint64_t t) {
    switch (index_) {
    case 0x0A:
        if ((value & 0x0F) != (a_ & 0x0F)) phase_ = t;
        a_ = (uint8_t)(value & 0x7F);   // bit 7, the update in progress, is the clock's
        return;
    case 0x0B:
        if ((value & 0x40) && !(b_ & 0x40)) phase_ = t;
        b_ = value;
        return;
    case 0x0C:
    case 0x0D: return;   // read only
    default:
        // The time and date stay the BIOS clock's: a set is not taken.
        memory_[index_] = value;
        return;
    }
}

PortTable RealTimeClock::ports() {
    PortTable t;
    t.push_back(Port{0x70, nullptr, [this](uint8_t v, uint64_t) { index_ = (uint8_t)(v & 0x7F); }});
    t.push_back(Port{0x71, [this](uint64_t at) { return read(at); }, [this](uint8_t v, uint64_t at) { write(v, at); }});
    return t;
}

}  // namespace vga
