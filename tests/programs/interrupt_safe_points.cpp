// A timer handler at 1000 Hz that writes a DAC entry through the ports and
// puts the write index back as it found it, while the program writes a
// block of the DAC in one call (outsb) and reads it back, and a second
// thread polls the status port: between two calls the handler changes
// nothing the block sees, but taken inside the block's call it would restart
// the colour's three bytes under it and tear the block.
// Prints the ticks, the blocks and the torn ones.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

#include <vga/adapter.h>

extern "C" {
typedef void (*vga_dos_handler)(void);
void vga_dos_setvect(int number, vga_dos_handler handler);
vga_dos_handler vga_dos_getvect(int number);
}

namespace {

std::atomic<unsigned> g_ticks{0};
std::atomic<bool> g_stop{false};

void timer() {
    const unsigned n = ++g_ticks;
    const uint8_t index = vga_inb(0x3C8);
    vga_outb(0x3C8, 200);
    vga_outb(0x3C9, (uint8_t)(n & 63));
    vga_outb(0x3C9, 0);
    vga_outb(0x3C9, 0);
    vga_outb(0x3C8, index);
    vga_outb(0x20, 0x20);
}

// Entries 0-99 back through the BIOS (one call).
void read_dac(uint8_t *table) {
    VgaIntRegs r;
    std::memset(&r, 0, sizeof r);
    r.eax = 0x1017;
    r.ebx = 0;
    r.ecx = 100;
    r.es_base = (uintptr_t)table;
    r.edx = 0;
    vga_int(0x10, &r);
}

}  // namespace

int main() {
    VgaIntRegs mode;
    std::memset(&mode, 0, sizeof mode);
    mode.eax = 0x13;
    vga_int(0x10, &mode);
    const vga_dos_handler bios = vga_dos_getvect(8);
    vga_dos_setvect(8, timer);
    vga_outb(0x43, 0x36);
    vga_outb(0x40, 1193 & 0xFF);
    vga_outb(0x40, 1193 >> 8);
    std::thread poller([] {
        while (!g_stop.load()) vga_inb(0x3DA);
    });
    unsigned blocks = 0, torn = 0;
    uint8_t set[300], got[300];
    // Both the ticks and the blocks, whichever takes longer: on the real
    // clock a loaded host's sanitized build does far fewer blocks in the
    // 0.3 s of 300 ticks than an idle one.
    while (g_ticks.load() < 300 || blocks <= 100) {
        for (int i = 0; i < 300; i++) set[i] = (uint8_t)((i + blocks) & 63);
        vga_outb(0x3C8, 0);
        vga_outsb(0x3C9, set, sizeof set);
        read_dac(got);
        if (std::memcmp(set, got, sizeof set) != 0) torn++;
        blocks++;
    }
    g_stop = true;
    poller.join();
    vga_outb(0x43, 0x36);
    vga_outb(0x40, 0);
    vga_outb(0x40, 0);
    vga_dos_setvect(8, bios);
    std::printf("ticks %s, blocks %s, torn %u\n", g_ticks.load() >= 300 ? "300+" : "few", blocks > 100 ? "many" : "few", torn);
    return 0;
}
