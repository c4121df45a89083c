// What the palette tests share: palette buffers, the DAC as the adapter holds
// it, and a log of the port traffic and refreshes while a call runs, with the
// DAC as it stood after every palette load and at every refresh.
//
// The palette library must work in a program that never sees VGALIB, so
// these tests never include it.
#ifndef TESTS_INCLUDE_PALETTE_FIXTURE_H
#define TESTS_INCLUDE_PALETTE_FIXTURE_H

#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "PALETTE.h"
#include "adapter_instance.h"

#ifdef VGALIB_H
#error "the palette tests must build without VGALIB"
#endif

using Palette = std::array<uint8_t, 768>;

inline Palette dac_now() {
    Palette p;
    std::memcpy(p.data(), vga::machine().dac().entries(), 768);
    return p;
}

// Each byte from its position, so that no two entries are alike.
inline Palette palette_of(const std::function<uint8_t(int entry, int component)> &f) {
    Palette p;
    for (int e = 0; e < 256; e++)
        for (int c = 0; c < 3; c++) p[3 * e + c] = f(e, c);
    return p;
}

// Components spread over 0..63, with 0 and 63 among them.
inline Palette spread_palette() {
    return palette_of([](int e, int c) { return (uint8_t)((e * 5 + c * 21) % 64); });
}

// Mode 0x13, straight through the video BIOS, so refreshes show the picture.
inline void enter_graphics_mode() {
    VgaRegs r = {};
    r.ah = 0x00;
    r.al = 0x13;
    vga_int10(&r);
}

// Reads of 0x3DA are too many to keep (a wait polls it thousands of times a
// refresh): they are counted as the retraces they saw begin.
struct PortLog {
    std::vector<vga::TraceEvent> events;   // everything but the reads of 0x3DA
    std::vector<Palette> loads;            // the DAC after each 768-byte load on 0x3C9
    std::vector<Palette> refreshes;        // the DAC at each refresh
    std::vector<size_t> loads_before_refresh;
    std::vector<int> waits_before_load;    // retraces begun since the previous load
    std::vector<int> refreshes_before_load;
    std::vector<bool> load_follows_wait;   // retrace begun, index 0, block: nothing else between

    PortLog() {
        vga::machine().trace = [this](const vga::TraceEvent &e) { take(e); };
    }
    ~PortLog() { vga::machine().trace = nullptr; }

    int count(vga::TraceEvent::Kind kind, uint16_t port) const {
        int n = 0;
        for (const vga::TraceEvent &e : events) n += e.kind == kind && e.port == port;
        return n;
    }
    int retraces_begun() const { return retraces_; }
    int waits_after_last_load() const { return waits_since_load_; }

private:
    using Ev = vga::TraceEvent;
    enum class Lead { None, RetraceBegun, IndexZero };

    void take(const Ev &e) {
        if (e.kind == Ev::In && e.port == 0x3DA) return status_read(e.value & 0x08);
        if (e.kind == Ev::Refresh) {
            refreshes.push_back(dac_now());
            loads_before_refresh.push_back(loads.size());
            refreshes_since_load_++;
            events.push_back(e);
            return;   // a refresh is no traffic: it does not break a lead-in
        }
        events.push_back(e);
        const Lead lead = lead_;
        lead_ = Lead::None;
        if (e.kind == Ev::Out && e.port == 0x3C8 && e.value == 0 && lead == Lead::RetraceBegun)
            lead_ = Lead::IndexZero;
        if (e.kind == Ev::OutBlock && e.port == 0x3C9 && e.value == 768) {
            loads.push_back(dac_now());
            waits_before_load.push_back(waits_since_load_);
            refreshes_before_load.push_back(refreshes_since_load_);
            load_follows_wait.push_back(lead == Lead::IndexZero);
            waits_since_load_ = 0;
            refreshes_since_load_ = 0;
        }
    }

    // A rising edge of bit 3 seen within the log: a wait met a retrace's
    // start. A first read that finds a retrace under way is no edge.
    void status_read(bool bit3) {
        const bool edge = bit3 && status_seen_ && !last_bit3_;
        status_seen_ = true;
        last_bit3_ = bit3;
        lead_ = edge ? Lead::RetraceBegun : Lead::None;
        if (!edge) return;
        retraces_++;
        waits_since_load_++;
    }

    bool status_seen_ = false;
    bool last_bit3_ = false;
    Lead lead_ = Lead::None;
    int retraces_ = 0;
    int waits_since_load_ = 0;
    int refreshes_since_load_ = 0;
};

#endif
