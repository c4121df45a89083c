#include "device/interrupt_controller.h"

namespace vga {

int InterruptController::next() const {
    for (int line = 0; line < 8; line++) {
        const uint8_t bit = (uint8_t)(1u << line);
        if (isr_ & bit) return -1;   // it and the lines below it wait for its end
        if ((irr_ & bit) && !(imr_ & bit)) return line;
    }
    return -1;
}

void InterruptController::acknowledge(int line) {
    const uint8_t bit = (uint8_t)(1u << line);
    irr_ &= (uint8_t)~bit;
    isr_ |= bit;
}

void InterruptController::command(uint8_t value) {
    if (value & 0x10) {   // ICW1: ICW2 (the vectors) follows, ICW3 when cascaded, ICW4 if asked
        init_words_ = (value & 0x02) ? 1 : 2;
        needs_icw4_ = value & 0x01;
        imr_ = 0;
        isr_ = 0;
        read_isr_ = false;
        return;
    }
    if ((value & 0x18) == 0x08) {   // OCW3: which register a read of 0x20 gives
        if (value & 0x02) read_isr_ = value & 0x01;
        return;
    }
    const uint8_t eoi = value & 0xE0;
    if (eoi == 0x20) {   // non-specific: the highest in service ends
        for (int line = 0; line < 8; line++)
            if (isr_ & (1u << line)) {
                isr_ &= (uint8_t)~(1u << line);
                return;
            }
    } else if (eoi == 0x60) {   // specific
        isr_ &= (uint8_t)~(1u << (value & 7));
    }
}

void InterruptController::data(uint8_t value) {
    if (init_words_ > 0) {
        if (--init_words_ == 0 && needs_icw4_) {
            needs_icw4_ = false;
            init_words_ = 1;
        }
        return;
    }
    imr_ = value;
}

}  // namespace vga
