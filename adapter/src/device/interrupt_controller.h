// The PC's interrupt controller (the 8259 at ports 0x20 and 0x21), as the
// BIOS leaves it programmed: IRQ 0 to 7 on vectors 8 to 15, IRQ 0 (the
// timer) first in priority; the second's likewise for its lines. A line raised is requested (IRR); the one the
// CPU takes is in service (ISR) until the handler's end-of-interrupt
// command, and while it is, it and every line below it wait. A masked line
// (IMR, port 0x21) is requested but never taken.
//
// Plain state: whoever owns it keeps it from two threads at once
// (dos/interrupt_delivery.h).
#ifndef VGA_DEVICE_INTERRUPT_CONTROLLER_H
#define VGA_DEVICE_INTERRUPT_CONTROLLER_H

#include <cstdint>

namespace vga {

constexpr int kTimerLine = 0;
constexpr int kKeyboardLine = 1;
constexpr int kCascadeLine = 2;   // the second controller's requests
constexpr int kRealTimeClockLine = 8;
constexpr uint8_t kFirstIrqVector = 0x08;
// The AT's second controller (ports 0xA0 and 0xA1): IRQ 8 to 15 on
// vectors 0x70 to 0x77, cascaded into the first's IRQ 2.
constexpr uint8_t kSecondIrqVector = 0x70;
constexpr uint8_t irq_vector(int line) {
    return (uint8_t)(line < 8 ? kFirstIrqVector + line : kSecondIrqVector + (line - 8));
}

class InterruptController {
public:
    void raise(int line) { irr_ |= (uint8_t)(1u << line); }
    void lower(int line) { irr_ &= (uint8_t)~(1u << line); }
    // The line the CPU would take now (interrupts enabled), or -1.
    int next() const;
    // The CPU takes `line`: requested no more, in service.
    void acknowledge(int line);
    bool in_service() const { return isr_ != 0; }
    // Requested or in service: a device waits before it raises the line again.
    bool busy(int line) const { return ((irr_ | isr_) >> line) & 1; }
    // Port 0x20: an end of interrupt (0x20 the highest in service, 0x60+n
    // line n), a register to read next (0x0A IRR, 0x0B ISR), or the start
    // of an initialisation (ICW1), whose words the controller takes and
    // leaves its vectors where the BIOS put them.
    void command(uint8_t value);
    void data(uint8_t value);   // port 0x21: the mask, or an initialisation word
    uint8_t read_command() const { return read_isr_ ? isr_ : irr_; }
    uint8_t read_data() const { return imr_; }

private:
    uint8_t irr_ = 0, isr_ = 0, imr_ = 0;
    bool read_isr_ = false;
    int init_words_ = 0;   // initialisation words still to come at 0x21
    bool needs_icw4_ = false;
};

}  // namespace vga

#endif
