// The registers of a software interrupt as the BIOS services see them, with
// the byte and word views they name registers by.
#ifndef VGA_DEVICE_CPU_REGS_H
#define VGA_DEVICE_CPU_REGS_H

#include <cstdint>
#include <string>

#include <vga/adapter.h>

namespace vga {

struct CpuRegs {
    uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0, esi = 0, edi = 0;
    uintptr_t ds_base = 0, es_base = 0;
    uint32_t flags = 0;
    uint32_t ebp = 0;
    uint32_t es_out = 0;   // a segment the answer gives in ES (a far pointer's: FP_SEG)

    static constexpr uint32_t kCarry = 0x01;
    static constexpr uint32_t kZero = 0x40;

    static CpuRegs from(const VgaIntRegs &r) {
        CpuRegs c;
        c.eax = r.eax, c.ebx = r.ebx, c.ecx = r.ecx, c.edx = r.edx, c.esi = r.esi, c.edi = r.edi;
        c.ds_base = r.ds_base, c.es_base = r.es_base, c.flags = r.flags;
        c.ebp = r.ebp, c.es_out = 0;
        return c;
    }
    void to(VgaIntRegs &r) const {
        r.eax = eax, r.ebx = ebx, r.ecx = ecx, r.edx = edx, r.esi = esi, r.edi = edi;
        r.ds_base = ds_base, r.es_base = es_base, r.flags = flags;
        r.ebp = ebp, r.es_out = es_out;
    }
    static CpuRegs from(const VgaRegs &r) {
        CpuRegs c;
        c.set_al(r.al), c.set_ah(r.ah), c.set_bl(r.bl), c.set_bh(r.bh);
        c.set_cl(r.cl), c.set_ch(r.ch), c.set_dl(r.dl), c.set_dh(r.dh);
        return c;
    }
    void to(VgaRegs &r) const {
        r.al = al(), r.ah = ah(), r.bl = bl(), r.bh = bh(), r.cl = cl(), r.ch = ch(), r.dl = dl(), r.dh = dh();
    }

    uint8_t al() const { return lo(eax); }
    uint8_t ah() const { return hi(eax); }
    uint8_t bl() const { return lo(ebx); }
    uint8_t bh() const { return hi(ebx); }
    uint8_t cl() const { return lo(ecx); }
    uint8_t ch() const { return hi(ecx); }
    uint8_t dl() const { return lo(edx); }
    uint8_t dh() const { return hi(edx); }
    uint16_t ax() const { return (uint16_t)eax; }
    uint16_t bx() const { return (uint16_t)ebx; }
    uint16_t cx() const { return (uint16_t)ecx; }
    uint16_t dx() const { return (uint16_t)edx; }
    void set_cx(uint16_t v) { ecx = (ecx & 0xFFFF0000u) | v; }
    void set_dx(uint16_t v) { edx = (edx & 0xFFFF0000u) | v; }
    void set_bp(uint16_t v) { ebp = (ebp & 0xFFFF0000u) | v; }

    void set_al(uint8_t v) { set_lo(eax, v); }
    void set_ah(uint8_t v) { set_hi(eax, v); }
    void set_bl(uint8_t v) { set_lo(ebx, v); }
    void set_bh(uint8_t v) { set_hi(ebx, v); }
    void set_cl(uint8_t v) { set_lo(ecx, v); }
    void set_ch(uint8_t v) { set_hi(ecx, v); }
    void set_dl(uint8_t v) { set_lo(edx, v); }
    void set_dh(uint8_t v) { set_hi(edx, v); }
    void set_ax(uint16_t v) { eax = (eax & 0xFFFF0000u) | v; }

    // ES:DX and DS:DX, as the host address they name (see vga_dos_address).
    uint8_t *es_dx() const { return vga_dos_address(es_base + edx); }
    uint8_t *ds_dx() const { return vga_dos_address(ds_base + edx); }
    uint8_t *es_bp() const { return vga_dos_address(es_base + ebp); }

private:
    static uint8_t lo(uint32_t r) { return (uint8_t)r; }
    static uint8_t hi(uint32_t r) { return (uint8_t)(r >> 8); }
    static void set_lo(uint32_t &r, uint8_t v) { r = (r & 0xFFFFFF00u) | v; }
    static void set_hi(uint32_t &r, uint8_t v) { r = (r & 0xFFFF00FFu) | (uint32_t)v << 8; }
};

// What a BIOS or DOS request did, for the machine to carry out.
struct BiosOutcome {
    bool served = true;
    const char *why = nullptr;   // not served: the reason, when it is not just an unknown function
    bool mode_switched = false;
    bool wants_key = false;      // it reads a key and none is waiting: wait for one, then ask again
    bool ends_program = false;   // DOS "end the program", with exit_status
    int exit_status = 0;
    std::string console;         // text for the console (DOS output)
    bool console_error = false;  // it is for DOS's standard error (handle 2)
    bool drew_text = false;      // the BIOS wrote on the text screen (or moved its cursor)
};

// A request this machine does not serve: the registers go back unchanged.
inline BiosOutcome not_served(const char *why = nullptr) {
    BiosOutcome o;
    o.served = false;
    o.why = why;
    return o;
}

}  // namespace vga

#endif
