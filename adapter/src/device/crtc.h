// The CRT controller: index and data at 3D4/3D5 while the misc output's
// bit 0 is set (a colour display), at 3B4/3B5 while it is clear (mono); the
// pair not chosen reaches nothing. Its 25 registers shape the picture: the
// horizontal (00-05) and vertical (06, 07, 10-12, 15, 16) timing, 08 the
// preset row scan, 09 max scan line (bits 0-4 the lines of a row less one,
// bit 5 vertical blank start bit 9, bit 6 line compare bit 9, bit 7 double
// scanning), 0A/0B the cursor's lines, 0C/0D the start address, 0E/0F the
// cursor's place, 13 the offset (half the row's step in words), 14 the
// underline location (bit 6 dword mode), 17 mode control (bit 6 byte mode,
// bit 7 the sync on), 18 line compare (bit 8 in 07 bit 4, bit 9 in 09 bit
// 6). CR11 bit 7 write-protects 00-07, all but 07's line compare bit, so
// programs clear it before they load a timing.
#ifndef VGA_DEVICE_CRTC_H
#define VGA_DEVICE_CRTC_H

#include <array>
#include <cstdint>

#include "device/indexed_registers.h"
#include "device/misc_output.h"
#include "device/ports.h"

namespace vga {

class Crtc {
public:
    static constexpr uint8_t kOverflow = 0x07, kMaxScanLine = 0x09, kStartHigh = 0x0C, kStartLow = 0x0D,
                             kVerticalRetraceEnd = 0x11, kOffset = 0x13, kUnderline = 0x14, kModeControl = 0x17,
                             kLineCompare = 0x18;
    static constexpr size_t kCount = 0x19;

    explicit Crtc(const MiscOutput &misc) : misc_(misc), regs_(0x1F) {}

    // 3B4/3B5 and 3D4/3D5: each pair answers while the misc output chooses it.
    PortTable ports();

    uint8_t reg(uint8_t i) const { return regs_[i]; }
    // A write as the program makes it, the protection bit obeyed.
    void write(uint8_t index, uint8_t value);
    void load(const std::array<uint8_t, kCount> &values) { regs_.load(values); }

    bool protected_timing() const { return regs_[kVerticalRetraceEnd] & 0x80; }
    uint16_t start_address() const { return (uint16_t)(regs_[kStartHigh] << 8 | regs_[kStartLow]); }
    uint16_t line_compare() const {
        return (uint16_t)(regs_[kLineCompare] | (regs_[kOverflow] & 0x10) << 4 | (regs_[kMaxScanLine] & 0x40) << 3);
    }
    uint8_t offset() const { return regs_[kOffset]; }
    uint8_t lines_per_row() const { return (uint8_t)((regs_[kMaxScanLine] & 0x1F) + 1); }
    bool double_scan() const { return regs_[kMaxScanLine] & 0x80; }
    bool dword_mode() const { return regs_[kUnderline] & 0x40; }
    bool byte_mode() const { return regs_[kModeControl] & 0x40; }
    // The vertical display end (CR12, bits 8 and 9 in CR07 bits 1 and 6) plus one.
    int displayed_lines() const {
        const uint8_t overflow = regs_[kOverflow];
        return (regs_[0x12] | (overflow & 0x02) << 7 | (overflow & 0x40) << 3) + 1;
    }
    // The CGA's addressing (CR17 bits 0 and 1 clear): the row scan
    // counter's bit 0 (1) is the address's bit 13 (14), so that a
    // character row's lines come from banks of 8 KiB (16 KiB).
    bool row_scan_bit13() const { return !(regs_[kModeControl] & 0x01); }
    bool row_scan_bit14() const { return !(regs_[kModeControl] & 0x02); }

private:
    bool answers(uint16_t port) const { return ((port & 0xF0) == 0xD0) == misc_.colour_addresses(); }

    const MiscOutput &misc_;
    IndexedRegisters<kCount> regs_;
};

}  // namespace vga

#endif
