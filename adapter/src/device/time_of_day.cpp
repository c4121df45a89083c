#include "device/time_of_day.h"

#include <ctime>

namespace vga {

namespace {

uint8_t bcd(unsigned v) { return (uint8_t)((v / 10) << 4 | (v % 10)); }

}  // namespace

uint32_t TimeOfDay::host_ticks_now() {
    const time_t now = std::time(nullptr);
    tm local;
    if (!localtime_r(&now, &local)) return 0;
    const uint64_t seconds = (uint64_t)local.tm_hour * 3600 + (uint64_t)local.tm_min * 60 + (uint64_t)local.tm_sec;
    return (uint32_t)(seconds * 1193182u / 65536u);
}

uint32_t TimeOfDay::ticks(uint64_t t) {
    const uint64_t total = (uint64_t)(base_ + (int64_t)ticks_in(t));
    const uint64_t days = total / kTicksPerDay;
    if (days > days_seen_) {
        days_seen_ = days;
        midnight_ = true;
    }
    return (uint32_t)(total % kTicksPerDay);
}

BiosOutcome TimeOfDay::bios(CpuRegs &r, uint64_t t) {
    BiosOutcome o;
    switch (r.ah()) {
    case 0x00: {
        const uint32_t now = ticks(t);
        r.set_cx((uint16_t)(now >> 16));
        r.set_dx((uint16_t)now);
        r.set_al(midnight_ ? 1 : 0);
        midnight_ = false;
        return o;
    }
    case 0x01: {
        // The count reads `want` now, on the same day.
        const uint32_t want = ((uint32_t)r.cx() << 16 | r.dx()) % kTicksPerDay;
        const int64_t elapsed = (int64_t)ticks_in(t);
        const int64_t day_now = (base_ + elapsed) / kTicksPerDay;
        base_ = day_now * kTicksPerDay + want - elapsed;
        midnight_ = false;
        return o;
    }
    case 0x02: {
        const uint64_t s = (uint64_t)ticks(t) * 65536u / 1193182u;
        r.set_ch(bcd((unsigned)(s / 3600))), r.set_cl(bcd((unsigned)(s / 60 % 60))), r.set_dh(bcd((unsigned)(s % 60)));
        r.set_dl(0);
        r.flags &= ~CpuRegs::kCarry;
        return o;
    }
    case 0x04: {
        const time_t now = std::time(nullptr);
        tm local;
        if (!localtime_r(&now, &local)) return not_served("the host's date cannot be read");
        const unsigned year = (unsigned)local.tm_year + 1900;
        r.set_ch(bcd(year / 100)), r.set_cl(bcd(year % 100));
        r.set_dh(bcd((unsigned)local.tm_mon + 1)), r.set_dl(bcd((unsigned)local.tm_mday));
        r.flags &= ~CpuRegs::kCarry;
        return o;
    }
    default:
        return not_served();
    }
}

BiosOutcome TimeOfDay::dos(CpuRegs &r, uint64_t t) {
    BiosOutcome o;
    if (r.ah() == 0x2C) {
        // Hundredths as the tick count gives them: in steps of about 5.5.
        const uint64_t cs = (uint64_t)ticks(t) * 6553600u / 1193182u;
        const uint64_t s = cs / 100;
        r.set_ch((uint8_t)(s / 3600)), r.set_cl((uint8_t)(s / 60 % 60));
        r.set_dh((uint8_t)(s % 60)), r.set_dl((uint8_t)(cs % 100));
        return o;
    }
    if (r.ah() == 0x2A) {
        const time_t now = std::time(nullptr);
        tm local;
        if (!localtime_r(&now, &local)) return not_served("the host's date cannot be read");
        r.set_cx((uint16_t)(local.tm_year + 1900));
        r.set_dh((uint8_t)(local.tm_mon + 1)), r.set_dl((uint8_t)local.tm_mday);
        r.set_al((uint8_t)local.tm_wday);
        return o;
    }
    return not_served();
}

}  // namespace vga
