// Mode 0x13 beam timing, in dots of the 25.175 MHz clock. Emulated time is a
// count of dots since the adapter started, so every boundary is exact.
#ifndef VGA_DEVICE_TIMING_H
#define VGA_DEVICE_TIMING_H

#include <cstdint>

namespace vga {

constexpr uint64_t kDotClockHz = 25175000;
constexpr uint64_t kDotsPerLine = 800;                              // 31.778 us
constexpr uint64_t kLinesPerFrame = 449;
constexpr uint64_t kDotsPerFrame = kDotsPerLine * kLinesPerFrame;   // 14.268 ms, 70.086 Hz
constexpr uint64_t kActiveLines = 400;                              // 200 rows, each scanned twice
constexpr uint64_t kRetraceStart = 412 * kDotsPerLine;              // into the frame
constexpr uint64_t kRetraceEnd = 414 * kDotsPerLine;                // two lines of pulse
constexpr uint64_t kHBlankStart = 648;                              // into the line
constexpr uint64_t kHBlankEnd = 792;                                // about 5.7 us of blank

// Refresh n (n >= 1) begins the scan of the picture at n frames.
constexpr uint64_t refresh_time(uint64_t n) { return n * kDotsPerFrame; }

// Nanoseconds as dots and dots as nanoseconds, both rounded down.
constexpr uint64_t dots_from_ns(uint64_t ns) { return (uint64_t)((unsigned __int128)ns * kDotClockHz / 1000000000u); }
constexpr uint64_t ns_from_dots(uint64_t dots) { return (uint64_t)((unsigned __int128)dots * 1000000000u / kDotClockHz); }

// Whole hundredths of a second at time t, rounded to nearest.
constexpr uint64_t centiseconds(uint64_t t) { return (t * 100 + kDotClockHz / 2) / kDotClockHz; }

}  // namespace vga

#endif
